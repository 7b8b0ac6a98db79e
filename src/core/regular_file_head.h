// Reading only the start of a regular file, with its size, under the same rules as
// regular_file.h: a FIFO, a device or a directory is refused at once, never waited on.
#pragma once

#include <string>

#include "core/regular_file.h"

// Reads up to `head_bytes` from the start of the regular file at `path` into `head` and gives
// its size in `file_size`. For anything but file_state::readable, `head` is empty.
file_state read_regular_file_head(const char *path, size_t head_bytes, std::string &head,
                                  long long &file_size);
