// File replacement in one step: temporary file, checked writes, fsync, rename.
#include "core/file_replace.h"

#include <cerrno>
#include <climits>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/write_all.h"

namespace {

constexpr int NAME_ATTEMPTS = 100;
constexpr int MAX_LINK_HOPS = 40;  // as the kernel allows when it follows links itself

std::string directory_of(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a rename durable; the file is already in place, so a failure here is not a failure
// to save.
void sync_directory(const std::string &directory)
{
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

std::string save_target(const std::string &path)
{
    std::string current = path;
    for (int hop = 0; hop < MAX_LINK_HOPS; hop++) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0)
            return errno == ENOENT ? current : path;
        if (!S_ISLNK(st.st_mode))
            return S_ISREG(st.st_mode) ? current : path;
        char link[PATH_MAX];
        const ssize_t n = readlink(current.c_str(), link, sizeof link - 1);
        if (n <= 0)
            return path;
        const std::string to(link, static_cast<size_t>(n));
        current = to[0] == '/' ? to : directory_of(current) + "/" + to;
    }
    return path;  // a loop of links
}

bool is_read_only_file(const std::string &path)
{
    const std::string target = save_target(path);
    struct stat st;
    if (stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return (st.st_mode & 0222) == 0 || faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0;
}

int stage_file(const std::string &prefix, const std::string &text, int keep_mode,
               std::string &temporary)
{
    int fd = -1;
    for (int attempt = 0; attempt < NAME_ATTEMPTS && fd < 0; attempt++) {
        temporary = prefix + ".new-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    int error = keep_mode >= 0 && fchmod(fd, static_cast<mode_t>(keep_mode)) != 0 ? errno : 0;
    if (!error)
        error = write_all(fd, text.data(), text.size());
    if (!error && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    if (error)
        unlink(temporary.c_str());
    return error;
}

int place_staged_file(const std::string &temporary, const std::string &path)
{
    // Either call fails on an existing name of any kind (a dangling link, a directory), where
    // a plain rename would replace a file. Some file systems know only one of the two.
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        if (link(temporary.c_str(), path.c_str()) != 0)
            return errno;
        unlink(temporary.c_str());
    }
    sync_directory(directory_of(path));
    return 0;
}

int replace_file(const char *path, const std::string &text)
{
    const std::string target = save_target(path);
    if (is_read_only_file(target))
        return EACCES;
    struct stat old;
    const bool had_regular = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    std::string temporary;
    int error = stage_file(target, text, had_regular ? static_cast<int>(old.st_mode & 07777) : -1,
                           temporary);
    if (error)
        return error;
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        unlink(temporary.c_str());
        return error;
    }
    sync_directory(directory_of(target));
    return 0;
}
