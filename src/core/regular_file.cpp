// Reading regular files of a sane size through a descriptor opened without blocking.
#include "core/regular_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A regular file that cannot be opened is unreadable; anything else that cannot be opened
// (nothing there, a socket, a dangling link) counts as missing.
file_state state_of_unopenable(const char *path)
{
    struct stat st;
    if (stat(path, &st) == 0 && S_ISREG(st.st_mode))
        return file_state::unreadable;
    return file_state::not_usable;
}

}  // namespace

file_state read_regular_file(const char *path, long long max_bytes, std::string &text)
{
    text.clear();
    // O_NONBLOCK: opening a FIFO with no writer, or some devices, would otherwise wait forever.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return state_of_unopenable(path);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > max_bytes) {
        close(fd);
        return file_state::not_usable;
    }
    // The size may change while reading: never take more than the limit.
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            close(fd);
            text.clear();
            return file_state::unreadable;
        }
        if (static_cast<long long>(text.size()) + n > max_bytes) {
            close(fd);
            text.clear();
            return file_state::not_usable;
        }
        text.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    return file_state::readable;
}

bool is_regular_file_of_sane_size(const char *path, long long max_bytes)
{
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= max_bytes;
    close(fd);
    return ok;
}
