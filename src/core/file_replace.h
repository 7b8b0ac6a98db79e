// Replacing a file in one step: readers see either the old file whole or the new one whole.
#pragma once

#include <string>

// Writes `text` to a new file in the same directory as `path`, checks every write and the
// close, flushes it to disk and renames it over `path`. Returns 0 on success; otherwise an
// errno value, with `path` as it was and the new file removed. A regular file at `path`
// that may not be written is left alone (EACCES); its permission bits pass to the new file.
int replace_file(const char *path, const std::string &text);
