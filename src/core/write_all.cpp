// The one loop that writes a buffer in full.
#include "core/write_all.h"

#include <cerrno>

#include <unistd.h>

// Sends a buffer to a descriptor by offering write the unsent tail on each pass: if 10 of 25 bytes
// go, the next call asks for 15.
int write_all(int fd, const void *data, std::size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}
