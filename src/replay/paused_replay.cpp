// The kept paused battle: offered once a run, claimed by renaming, replaced by a New Game.
#include "replay/internal/paused_replay.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_replace.h"
#include "core/paths.h"
#include "core/printable_name.h"
#include "core/settings.h"
#include "replay/replay_dir.h"

namespace {

// Offering and settling share this state: paused_replay_waiting sets offered and offered_header,
// and settle_paused_replay moves them to settled and settled_header. offered_header means
// something only while offered is true.
bool refusal_reported = false;  // the line on standard error was written
bool offered = false;           // paused_replay_waiting last found a usable file
replay_header offered_header;   // its header
bool settled = false;           // a kept battle was resumed or replaced in this run
replay_header settled_header;   // the latest such: never offered again, even if it stays

// Identity comes from the header alone, so a battle is recognised wherever its file lies.
bool same_battle(const replay_header &a, const replay_header &b)
{
    return a.recorded_at == b.recorded_at && a.seed == b.seed && a.tick_count == b.tick_count &&
           a.final_checksum == b.final_checksum;
}

}  // namespace

std::string paused_replay_refusal(const replay_header &h)
{
    if (h.pilot != replay_pilot::player)
        return "the player did not steer it";
    // The header holds a single tick rate for the whole battle, so ticks played on at another rate
    // could not join the same record.
    if (h.logic_framerate != static_cast<uint32_t>(settings.logic_framerate))
        return "it ran at " + std::to_string(h.logic_framerate) +
               " ticks a second and the game now runs at " +
               std::to_string(settings.logic_framerate);
    // A recording can only be continued from a prefix shorter than the limit; at 100 ticks a
    // second that is 8,640,000 ticks.
    if (h.tick_count >= replay_max_ticks(h.logic_framerate))
        return "it is as long as a replay may be";
    return "";
}

std::string paused_replay_path()
{
    return replay_directory(config_path) + "/" + PAUSED_REPLAY_NAME;
}

bool paused_replay_waiting()
{
    // Cleared first, so that after any early return settle_paused_replay does nothing.
    offered = false;
    const std::string path = paused_replay_path();
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return false;
    replay_header h;
    std::string why;
    // From here an empty reason means the battle can be resumed; a header that failed to read
    // keeps the reader's message instead.
    if (read_replay_header_file(path.c_str(), h, why) == replay_status::ok)
        why = paused_replay_refusal(h);
    if (!why.empty()) {
        if (!refusal_reported)
            std::fprintf(stderr, "kestrawn: the paused battle in %s cannot be resumed: %s\n",
                         printable_name(path).c_str(), why.c_str());
        refusal_reported = true;
        return false;
    }
    if (settled && same_battle(h, settled_header))
        return false;
    offered = true;
    offered_header = h;
    return true;
}

namespace {

const char *const CLAIM_PREFIX = ".paused-";

std::string claim_name(long pid)
{
    return CLAIM_PREFIX + std::to_string(pid) + REPLAY_EXTENSION;
}

}  // namespace

int claim_paused_replay(std::string &claimed)
{
    const std::string dir = replay_directory(config_path);
    if (is_read_only_directory(dir)) {
        claimed.clear();
        return EACCES;
    }
    claimed = dir + "/" + claim_name(getpid());
    // The rename is atomic: of two programs claiming at once one gets the file, and the other's
    // rename fails because the source is gone. Staying in the same directory keeps it on one
    // filesystem.
    if (std::rename(paused_replay_path().c_str(), claimed.c_str()) != 0) {
        claimed.clear();
        return errno;
    }
    return 0;
}

void settle_paused_replay()
{
    if (!offered)
        return;
    // A second call without a new offer returns above. The header is remembered before the file is
    // touched, so a file that cannot be removed is still not offered again in this run.
    offered = false;
    settled = true;
    settled_header = offered_header;
    const std::string path = paused_replay_path();
    replay_header h;
    std::string message;
    // Only the battle that was offered: another program may have kept one since.
    if (read_replay_header_file(path.c_str(), h, message) == replay_status::ok &&
        same_battle(h, offered_header) && !is_read_only_directory(replay_directory(config_path)))
        unlink(path.c_str());
}

int keep_paused_replay(const std::string &bytes)
{
    const std::string dir = replay_directory(config_path);
    // An existing directory is the normal case; any other failure, such as a missing parent, goes
    // back to the caller as its errno.
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST)
        return errno;
    if (is_read_only_directory(dir))
        return EACCES;
    return replace_file(paused_replay_path().c_str(), bytes);
}

// Must run before this process claims a battle: a claim bearing its own pid is taken for one left
// by an earlier process with the same number, and would be moved back.
void undo_stale_paused_claims()
{
    const std::string dir = replay_directory(config_path);
    if (is_read_only_directory(dir))
        return;
    DIR *d = opendir(dir.c_str());
    if (!d)
        return;
    // Names are collected before anything is moved, since changing a directory while reading it
    // may or may not show the changed entries.
    std::vector<std::string> names;
    while (const dirent *e = readdir(d))
        names.emplace_back(e->d_name);
    closedir(d);
    const std::string paused = paused_replay_path();
    for (const std::string &name : names) {
        const std::string prefix = CLAIM_PREFIX;
        // This wraps round for a name shorter than the extension, but the length test below comes
        // first and skips such names before the value is used.
        const size_t end = name.size() - std::string(REPLAY_EXTENSION).size();
        if (name.size() <= prefix.size() + std::string(REPLAY_EXTENSION).size() ||
            name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(end, std::string::npos, REPLAY_EXTENSION) != 0)
            continue;
        const std::string digits = name.substr(prefix.size(), end - prefix.size());
        // Nine digits at most, 999999999, fit even a 32-bit long, so stol cannot throw.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long pid = std::stol(digits);
        // Rebuilding the name rejects spellings such as 007, which parses to 7 and gives a
        // different name. A claim whose process still runs is left to it.
        if (name != claim_name(pid) || (pid != getpid() && process_running(pid)))
            continue;
        const std::string claimed = dir + "/" + name;
        struct stat st;
        if (lstat(claimed.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Back where it was, unless a later program kept a battle since: this one has its own
        // copy in the list.
        if (place_staged_file(claimed, paused) != 0)
            unlink(claimed.c_str());
    }
}
