// The start of a regular file through a descriptor opened without blocking.
#include "core/regular_file_head.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Opens the path once, checks the open descriptor, then reads from the start until the requested
// count or the end of the file is reached. Both outputs are reset first, and the descriptor is
// closed on each way out after the open succeeds.
file_state read_regular_file_head(const char *path, size_t head_bytes, std::string &head,
                                  long long &file_size)
{
    head.clear();
    file_size = 0;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A second lookup by name separates a regular file that could not be opened from everything
    // else, which counts as missing.
    if (fd < 0) {
        struct stat st;
        return stat(path, &st) == 0 && S_ISREG(st.st_mode) ? file_state::unreadable
                                                           : file_state::not_usable;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return file_state::not_usable;
    }
    file_size = st.st_size;
    head.resize(head_bytes);
    size_t done = 0;
    while (done < head_bytes) {
        // A read may return less than asked, so each pass goes on at done; a 10-byte file ends
        // with head cut to 10.
        const ssize_t n = read(fd, &head[done], head_bytes - done);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            close(fd);
            head.clear();
            return file_state::unreadable;
        }
        done += static_cast<size_t>(n);
    }
    head.resize(done);
    close(fd);
    return file_state::readable;
}
