// Writing files in one step: readers see either the old file whole or the new one whole.
#pragma once

#include <string>

// Where a save to `path` lands. A symbolic link, or a chain of them, is followed to the file it
// names when that is a regular file or nothing yet (a dangling link gets its target created),
// so the link stays a link; anything else in the way is replaced at `path` itself.
std::string save_target(const std::string &path);

// True for a regular file at `save_target(path)` that the player keeps as it is: one with no
// write permission bit, or one this process may not write. Root included, whom permissions
// do not hold back.
bool is_read_only_file(const std::string &path);

// True for a directory this process must not write into: one with no write permission bit, or
// one it may not write. Root included, as for a read-only file.
bool is_read_only_directory(const std::string &path);

// The moments of a save, in order, for tests that end the program at each of them.
enum class save_step {
    staged_created,  // the new file exists, empty
    staged_written,  // its bytes are written, not yet flushed to disk
    staged_closed,   // flushed and closed, not yet under its name
    placed,          // renamed to its name, the directory not yet flushed
};
// Called at each save_step of every save; null (the default) in the game.
extern void (*save_step_hook)(save_step);

// The name a staged file was made for and the process that made it: "a.kreplay" and 123 for
// "a.kreplay.new-123-0". False for any other name.
bool staged_file_parts(const std::string &name, std::string &target, long &pid);

// Whether the process `pid` is running (or exists, under another user).
bool process_running(long pid);

// Writes `text` to a new file named after `prefix` (".new-PID-N" appended; never an existing
// file), with checked writes, flushed to disk and closed. Its permission bits are `keep_mode`,
// or with -1 those of any new file (0666 less the umask). 0 and the new name in `temporary`,
// or an errno value with nothing left behind.
int stage_file(const std::string &prefix, const std::string &text, int keep_mode,
               std::string &temporary);
// Renames a staged file to `path` unless something of that name exists (then EEXIST), so
// nothing is ever overwritten. 0, or an errno value with the staged file still there.
int place_staged_file(const std::string &temporary, const std::string &path);

// Replaces the file at save_target(path) with `text` through a new file in its directory,
// renamed over it. Returns 0 on success; otherwise an errno value, with the file as it was
// and the new file removed. A read-only file (see is_read_only_file) is left alone (EACCES);
// an existing file's permission bits pass to the new one.
int replace_file(const char *path, const std::string &text);
