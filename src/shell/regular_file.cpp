// Opens without blocking (O_NONBLOCK) and asks the descriptor itself what it is, so a name
// swapped for a FIFO or a device between the look and the read is still refused.
#include "shell/regular_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An open descriptor on a regular file of at most max_size bytes, or -1.
int open_regular(const char *path, long max_size, long &size)
{
    if (!path)
        return -1;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || st.st_size > max_size) {
        close(fd);
        return -1;
    }
    size = static_cast<long>(st.st_size);
    return fd;
}

} // namespace

bool is_regular_file_within(const char *path, long max_size)
{
    long size;
    const int fd = open_regular(path, max_size, size);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool read_regular_file(const char *path, long max_size, std::string &bytes)
{
    bytes.clear();
    long size;
    const int fd = open_regular(path, max_size, size);
    if (fd < 0)
        return false;
    bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    // A file that grows meanwhile is read only up to the size it had.
    while (got < bytes.size()) {
        const ssize_t n = read(fd, &bytes[got], bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (got != bytes.size()) {
        bytes.clear();
        return false;
    }
    return true;
}
