// Writing a whole buffer to a descriptor: short writes continued, interruptions retried.
#pragma once

#include <cstddef>

// 0 when every byte was written; otherwise the errno of the failing write (EIO when the
// descriptor takes no more bytes without saying why).
int write_all(int fd, const void *data, std::size_t size);
