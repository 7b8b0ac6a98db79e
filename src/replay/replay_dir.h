// The player's replays: a `replays` directory beside the settings file. `last.kreplay` is
// always the latest battle; each battle also has its own copy, named by the UTC date and time
// it was recorded (2026-12-15_14-10-30.kreplay). The newest REPLAYS_KEPT_NEWEST of those are
// kept and older ones removed, except the player's best (every won battle and the
// REPLAYS_KEPT_LONGEST longest survived) and those the player marked to keep: a `keep-` prefix
// (keep-2026-12-15_14-10-30.kreplay). Files of other names are the player's and never removed.
#pragma once

#include <string>
#include <vector>

#include "replay/internal/replay_file.h"

constexpr int REPLAYS_KEPT_NEWEST = 20;
constexpr int REPLAYS_KEPT_LONGEST = 5;
constexpr const char *LAST_REPLAY_NAME = "last.kreplay";
// A battle that was paused when the program ended, kept to be resumed at the next start.
constexpr const char *PAUSED_REPLAY_NAME = "paused.kreplay";
constexpr const char *REPLAY_EXTENSION = ".kreplay";
constexpr const char *KEEP_PREFIX = "keep-";

// The replays directory for the settings file at `settings_path`: beside it, unless the game
// is installed and `replays_path` names the player's own.
std::string replay_directory(const char *settings_path);

struct replay_entry {
    std::string name;      // file name within the directory
    bool kept;             // marked to keep: never removed
    replay_status status;  // of its header (the blocks are not read)
    std::string message;   // why it cannot be used, when status is not ok
    replay_header header;  // filled for ok and other_rules
    bool read = true;      // false: listed by name only, status and header not read yet
    uint64_t file_id = 0;  // the file's inode when listed: a file replaced has another
};

// Every *.kreplay file but last.kreplay and paused.kreplay, newest first by the time recorded in
// its header; files whose header cannot be read come after those, by name.
std::vector<replay_entry> list_replays(const std::string &dir);
// list_replays' order: whether `a` comes before `b` (newer first, then by name).
bool replay_listed_before(const replay_entry &a, const replay_entry &b);

// list_replays in two steps, for a list too long to read at once: the names of the files it
// would list, from one pass over the directory without opening any (in no order), then each
// one's entry when it is wanted.
struct replay_file_name {
    std::string name;
    uint64_t file_id;  // its inode
};
std::vector<replay_file_name> list_replay_names(const std::string &dir);
// An unread entry for the file (read false).
replay_entry unread_replay_entry(replay_file_name &&f);
// Reads the header of the entry's file: status, message and header, read true.
void read_replay_entry(const std::string &dir, replay_entry &e);

// Writes the replay as last.kreplay and as the battle's own copy, then prunes. An empty
// `archive_name` makes a new name from the header's recorded_at and sets it: later saves of
// the same battle pass it back and rewrite that copy (its keep- form once marked). The
// directory is made when missing. A listed name only ever holds a whole battle: a new copy is
// written beside and renamed to its name, an old one replaced in one step. A read-only
// directory (is_read_only_directory) is left alone: EACCES. Returns 0 or the first errno value
// met.
int save_replay(const std::string &dir, const replay &r, std::string &archive_name);

// The name (plain form, as save_replay takes it) of the battle's own copy that holds the
// recording with header `h` as it was saved: the same time, seed, length and final checksum.
// Empty when none is there.
std::string find_battle_copy(const std::string &dir, const replay_header &h);

// True when `dir` is read-only (is_read_only_directory): then it says so on standard error,
// once a run, and nothing is written there.
bool note_read_only_replays(const std::string &dir);

// At start: what programs that ended during a save left staged in the directory
// (NAME.new-PID-N of a program no longer running) is finished or removed. A staged file that
// holds a whole replay is renamed to NAME when NAME is missing, empty, damaged or an earlier
// save of the same battle (a battle's first copy whose name another battle took since gets
// the next free name of its second); any other staged file is removed. A read-only directory
// is left alone.
void finish_staged_replays(const std::string &dir);

// Removes the battles' own copies beyond the REPLAYS_KEPT_NEWEST newest, never a won battle,
// one of the REPLAYS_KEPT_LONGEST longest survived (ties: the newer), a kept one or `spared`.
// Returns how many were removed, or -1 when the directory cannot be read.
int prune_replays(const std::string &dir, const std::string &spared = "");

// Marks `name` to keep by giving it the keep- prefix; `kept_name` is its name afterwards.
// Returns 0 (also when it is kept already) or an errno value (EINVAL for last.kreplay, whose
// battle has its own copy to keep; EEXIST when a kept file of that name is there already).
int mark_replay_keep(const std::string &dir, const std::string &name, std::string &kept_name);
