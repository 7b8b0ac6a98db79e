// Atomic file replacement: temporary file, checked writes, fsync, rename.
#include "core/file_replace.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int NAME_ATTEMPTS = 100;

std::string directory_of(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file beside `path`, created exclusively so that nothing already there is reused.
int create_temporary(const std::string &path, std::string &name)
{
    for (int attempt = 0; attempt < NAME_ATTEMPTS; attempt++) {
        name = path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

int write_whole_text(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// Makes the rename itself durable; the file is already in place, so a failure here is not
// a failure to save.
void sync_directory(const std::string &directory)
{
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

int replace_file(const char *path, const std::string &text)
{
    const std::string target(path);
    struct stat old;
    const bool had_regular = stat(path, &old) == 0 && S_ISREG(old.st_mode);
    // A read-only settings file is the player's way of keeping it as it is.
    if (had_regular && faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0)
        return errno ? errno : EACCES;

    std::string temporary;
    const int fd = create_temporary(target, temporary);
    if (fd < 0)
        return errno ? errno : EEXIST;

    int error = 0;
    if (had_regular && fchmod(fd, old.st_mode & 07777) != 0)
        error = errno;
    if (!error)
        error = write_whole_text(fd, text);
    if (!error && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    if (!error && rename(temporary.c_str(), path) != 0)
        error = errno;
    if (error) {
        unlink(temporary.c_str());
        return error;
    }
    sync_directory(directory_of(target));
    return 0;
}
