// music.it is checked before the module library sees it: damaged modules, and anything
// that is not a plain file, leave the game silent with one line on standard error.
#include <gtest/gtest.h>

#include <aldumb.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "audio/module_check.h"
#include "audio/music.h"
#include "hostile_fixtures.h"
#include "temp_dir.h"

namespace {

std::string built_module()
{
    std::ifstream in(KESTRAWN_BUILD_DIR "/music.it", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Loads `path` as the game does, polling once a millisecond until the module is read.
void load_and_settle(const char *path)
{
    music_load(path);
    for (int waited = 0; !music_settled() && waited < 10000; waited++) {
        music_poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(music_settled());
}

// Loads `path` as the game does; returns what it said on standard error.
std::string load_saying(const std::string &path)
{
    DUH *saved = music_module;
    testing::internal::CaptureStderr();
    load_and_settle(path.c_str());
    const std::string said = testing::internal::GetCapturedStderr();
    if (music_module)
        unload_duh(music_module);
    EXPECT_EQ(music_module, nullptr) << path;
    music_module = saved;
    return said;
}

size_t lines_in(const std::string &text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

TEST(ModuleCheck, TheBuiltModulePassesAndLoads)
{
    const std::string good = built_module();
    ASSERT_GT(good.size(), 1000u);
    EXPECT_EQ(module_fault(good), nullptr) << module_fault(good);

    DUH *saved = music_module;
    testing::internal::CaptureStderr();
    load_and_settle(KESTRAWN_BUILD_DIR "/music.it");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(music_module, nullptr);
    if (music_module)
        unload_duh(music_module);
    music_module = saved;
}

TEST(ModuleCheck, DamagedModulesAreRefusedWithOneLine)
{
    temp_dir dir;
    for (const hostile::fixture &f : hostile::module_fixtures(built_module())) {
        SCOPED_TRACE(f.name);
        EXPECT_NE(module_fault(f.bytes), nullptr);
        dir.write("music.it", f.bytes);
        const std::string said = load_saying(dir.file("music.it"));
        EXPECT_EQ(lines_in(said), 1u) << said;
        EXPECT_NE(said.find("music.it"), std::string::npos) << said;
    }
}

TEST(ModuleCheck, CutsAtEveryStructureBoundaryAreRefused)
{
    const std::string good = built_module();
    for (size_t at : layout::module_map(good).boundaries) {
        for (size_t cut : {at - 1, at, at + 1}) {
            if (cut < good.size()) {
                EXPECT_NE(module_fault(good.substr(0, cut)), nullptr) << "cut at " << cut;
            }
        }
    }
}

TEST(ModuleCheck, OnlyAPlainFileOfSaneSizeIsOpened)
{
    temp_dir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo.it").c_str(), 0644), 0);  // would block an open
    std::filesystem::create_directory(dir.path / "directory.it");
    std::filesystem::create_symlink("/dev/zero", dir.path / "zero.it");
    std::filesystem::resize_file((dir.write("huge.it", ""), dir.path / "huge.it"), MAX_MODULE_SIZE + 1);
    for (const char *name : {"fifo.it", "directory.it", "zero.it", "huge.it"})
        EXPECT_EQ(lines_in(load_saying(dir.file(name))), 1u) << name;
    EXPECT_EQ(load_saying(dir.file("missing.it")), "") << "a missing module is silent";
}
