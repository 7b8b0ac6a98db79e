// Reading regular files, whole or their start, through a descriptor opened without blocking.
#include "core/regular_file.h"

#include <algorithm>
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

// Opens `path` for reading when it is a regular file, its status in `st`. O_NONBLOCK: opening
// a FIFO with no writer, or some devices, would otherwise wait forever.
file_state open_regular_file(const char *path, int &fd, struct stat &st)
{
    fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return state_of_unopenable(path);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        fd = -1;
        return file_state::not_usable;
    }
    return file_state::readable;
}

// Reads until end of file or `limit` bytes into `text`. False on a read error.
bool read_up_to(int fd, size_t limit, std::string &text)
{
    char chunk[4096];
    while (text.size() < limit) {
        const ssize_t n = read(fd, chunk, std::min(sizeof chunk, limit - text.size()));
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.append(chunk, static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

file_state read_regular_file(const char *path, long long max_bytes, std::string &text)
{
    text.clear();
    int fd;
    struct stat st;
    const file_state opened = open_regular_file(path, fd, st);
    if (opened != file_state::readable)
        return opened;
    if (max_bytes < 0 || st.st_size > max_bytes) {
        close(fd);
        return file_state::not_usable;
    }
    // The size may change while reading: one byte past the limit shows it grew beyond it.
    const bool ok = read_up_to(fd, static_cast<size_t>(max_bytes) + 1, text);
    close(fd);
    if (!ok || static_cast<long long>(text.size()) > max_bytes) {
        text.clear();
        return ok ? file_state::not_usable : file_state::unreadable;
    }
    return file_state::readable;
}

file_state read_regular_file_head(const char *path, size_t head_bytes, std::string &head,
                                  long long &file_size)
{
    head.clear();
    file_size = 0;
    int fd;
    struct stat st;
    const file_state opened = open_regular_file(path, fd, st);
    if (opened != file_state::readable)
        return opened;
    file_size = st.st_size;
    const bool ok = read_up_to(fd, head_bytes, head);
    close(fd);
    if (!ok) {
        head.clear();
        return file_state::unreadable;
    }
    return file_state::readable;
}

bool is_regular_file_of_sane_size(const char *path, long long max_bytes)
{
    int fd;
    struct stat st;
    if (open_regular_file(path, fd, st) != file_state::readable)
        return false;
    close(fd);
    return st.st_size <= max_bytes;
}
