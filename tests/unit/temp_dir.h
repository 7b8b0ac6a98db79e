// A scratch directory for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

struct temp_dir {
    std::filesystem::path path;
    std::filesystem::path old_cwd;

    temp_dir()
    {
        char pattern[] = "/tmp/kestrawn-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~temp_dir()
    {
        if (!old_cwd.empty())
            std::filesystem::current_path(old_cwd);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // Makes the directory the current one until the test ends.
    void enter()
    {
        old_cwd = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }
    std::string file(const std::string &name) const { return (path / name).string(); }
    void write(const std::string &name, const std::string &text) const
    {
        std::ofstream(path / name, std::ios::binary) << text;
    }
    std::string read(const std::string &name) const
    {
        std::ifstream in(path / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// The names of the entries of a directory, sorted.
inline std::set<std::string> names_in(const std::string &dir)
{
    std::set<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}
