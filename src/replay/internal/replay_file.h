// The replay file: a fixed little-endian layout written field by field (docs/replay-format.md).
// Reading trusts nothing in the file: every failure is a status and one message for the player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "replay/replay.h"

// Format 1 holds a battle played straight through against the designed 64 opponents;
// format 2 adds the tick where the player took the battle over; format 3 adds the number of
// opponents and how many of them the player outlasted. The writer uses the oldest format
// that holds the battle, so that a battle played straight against 64 and not lost stays
// readable by every game that reads replays.
constexpr uint16_t REPLAY_FORMAT_VERSION = 3;          // the newest format this game reads
constexpr size_t REPLAY_HEADER_SIZE = 136;             // format 1
constexpr size_t REPLAY_TAKEN_OVER_HEADER_SIZE = 140;  // format 2
constexpr size_t REPLAY_OPPONENTS_HEADER_SIZE = 148;   // format 3
constexpr size_t REPLAY_MAX_HEADER_SIZE = REPLAY_OPPONENTS_HEADER_SIZE;
constexpr size_t REPLAY_TRAILER_SIZE = 12;

enum class replay_status {
    ok,
    not_a_file,    // nothing there, or a directory, a FIFO, a device
    unreadable,    // a regular file that cannot be read (permissions, I/O error)
    not_a_replay,  // does not begin as a replay does
    truncated,     // ends before the header or the blocks it announces
    damaged,       // a checksum differs, a value is impossible, or bytes follow the end
    newer_format,  // written by a later version of the game, in a format this one cannot read
    other_rules,   // sound, but recorded under another rules version: cannot be played here
    too_long,      // announces more than REPLAY_MAX_SECONDS of battle
};

// The format and header size a replay with this header is written in.
uint16_t replay_format_of(const replay_header &header);
size_t replay_header_size(const replay_header &header);
// The size in bytes of the file that holds a replay with this header.
uint64_t replay_file_size(const replay_header &header);

// The file's bytes; false (and nothing) when the record could not be read back: values out of
// range, or inputs and checkpoints that do not match the tick count and pilot.
bool write_replay_bytes(const replay &r, std::string &bytes);
// Writes the file in one step (temporary file, fsync, rename): a full disk or a kill leaves
// the file that was there whole. Returns 0 or an errno value (EINVAL for a record that
// write_replay_bytes refuses).
int write_replay_file(const char *path, const replay &r);

// Reads a whole replay. On replay_status::ok `r` holds it; on other_rules only `r.header`
// is filled; otherwise `r` is empty. `message` says why a file cannot be used (no path in it).
// A tick count is checked against the size of the file and REPLAY_MAX_SECONDS before any
// memory is taken for it.
replay_status read_replay_bytes(const std::string &bytes, replay &r, std::string &message);
// The same from a path: only a regular file is opened, without blocking.
replay_status read_replay_file(const char *path, replay &r, std::string &message);
// The header alone, for a list of replays: reads the header's bytes and checks them and
// the file's size, not the blocks. `header` is filled on ok and other_rules.
replay_status read_replay_header_file(const char *path, replay_header &header,
                                      std::string &message);
