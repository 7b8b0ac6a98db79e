// Reading a file only when it is what it claims to be: a regular file of a sane size, so that
// a FIFO, a device, a directory or a huge file in its place never blocks or floods memory.
#pragma once

#include <cstddef>
#include <string>

enum class file_state {
    readable,    // a regular file within the size limit; its text was read
    not_usable,  // absent, or not a regular file, or larger than the limit: treat as missing
    unreadable,  // a regular file that could not be read (permissions, I/O error)
};

// Opens without blocking and checks the opened descriptor (not the name), so what is read is
// what was checked. `text` receives the contents only for file_state::readable.
file_state read_regular_file(const char *path, long long max_bytes, std::string &text);

// Reads up to `head_bytes` from the start of the regular file at `path` into `head` and gives
// its size in `file_size`, whatever that size. For anything but file_state::readable, `head`
// is empty.
file_state read_regular_file_head(const char *path, size_t head_bytes, std::string &head,
                                  long long &file_size);

// True for a regular file of at most max_bytes that can be opened for reading.
bool is_regular_file_of_sane_size(const char *path, long long max_bytes);
