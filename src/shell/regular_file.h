// Opening a game file only when it is a plain file of a sane size: a FIFO would block the
// start, a device or a huge file would be read without end.
#pragma once

#include <string>

// True when `path` names a regular file of at most `max_size` bytes. Never blocks.
bool is_regular_file_within(const char *path, long max_size);
// Reads the whole of such a file into `bytes`; false (and `bytes` empty) for anything else.
bool read_regular_file(const char *path, long max_size, std::string &bytes);
