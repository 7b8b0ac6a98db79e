// Listing, saving, pruning and keeping the replays in the player's replays directory.
#include "replay/replay_dir.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_replace.h"
#include "core/paths.h"
#include "core/printable_name.h"

namespace {

// Keeps a directory of recorded battles: it saves, lists, prunes and marks them, and finishes
// saves that an ended program left staged. Almost no state is held in memory: file names and
// replay headers carry it. Saving serialises the replay once, writes the battle's own copy and
// last.kreplay, then prunes. Pruning orders copies by name through archive_order, while listing
// orders them by header. finish_staged_replays has to run before the first save of a run, because
// it treats staged files bearing this process's number as leftovers.
constexpr int STAMP_LENGTH = 19;      // 2026-12-15_14-10-30
// Two digits are all that archive_order accepts after the underscore. A higher limit would create
// names such as ..._100.kreplay, which pruning and find_battle_copy would not recognise as a
// battle's copy.
constexpr int MOST_SAME_SECOND = 99;  // battles recorded within one second that get a name

bool ends_with(const std::string &s, const std::string &end)
{
    // The size test comes first because the subtraction is unsigned and would wrap for a name
    // shorter than the ending.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool starts_with(const std::string &s, const std::string &start)
{
    // compare clips the range to the length of s, so a shorter name simply compares unequal.
    return s.compare(0, start.size(), start) == 0;
}

bool exists(const std::string &path)
{
    // lstat does not follow links, so even a link that points nowhere counts as a name in use.
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Collects all names before returning, so callers can rename and unlink files without disturbing a
// directory scan in progress. `readable` tells an empty directory from one that could not be
// opened. The dot entries are included; callers filter by the form of the name.
std::vector<std::string> names_in(const std::string &dir, bool &readable)
{
    std::vector<std::string> names;
    DIR *d = opendir(dir.c_str());
    readable = d != nullptr;
    if (!d)
        return names;
    while (const dirent *e = readdir(d))
        names.emplace_back(e->d_name);
    closedir(d);
    return names;
}

// The order of a battle's own copy by its name: the time stamp, then the number a second
// battle in the same second gets (2026-12-15_14-10-30_2.kreplay); false for any other name.
bool archive_order(const std::string &name, std::string &stamp, int &number)
{
    // The shortest name is 19 stamp characters plus 8 for the extension, 27 in all. This test must
    // stay ahead of the indexing and substr calls below, which rely on it.
    const size_t extension = std::string(REPLAY_EXTENSION).size();
    if (!ends_with(name, REPLAY_EXTENSION) || name.size() < STAMP_LENGTH + extension)
        return false;
    stamp = name.substr(0, STAMP_LENGTH);
    // Only the shape is checked, not the calendar: digits everywhere but at the five separators.
    // Since the fields are zero-padded and run from year to second, comparing two stamps as text
    // compares their times.
    for (int i = 0; i < STAMP_LENGTH; i++) {
        const bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
        const char expected = i == 10 ? '_' : '-';
        if (separator ? stamp[i] != expected : (stamp[i] < '0' || stamp[i] > '9'))
            return false;
    }
    // What stands between stamp and extension: nothing gives number 1, "_2" gives 2 and "_12"
    // gives 12. The outputs may already be changed when false is returned, so callers use them
    // only after true.
    const std::string rest = name.substr(STAMP_LENGTH, name.size() - STAMP_LENGTH - extension);
    number = 1;
    if (rest.empty())
        return true;
    if (rest.size() < 2 || rest.size() > 3 || rest[0] != '_')
        return false;
    number = 0;
    for (size_t i = 1; i < rest.size(); i++) {
        if (rest[i] < '0' || rest[i] > '9')
            return false;
        number = number * 10 + (rest[i] - '0');
    }
    // The bare name is number 1, so "_0" and "_1" are refused.
    return number >= 2;
}

// Always gives 19 characters in the form archive_order accepts. A time that gmtime_r cannot
// convert, or a year outside 1900 to 9999, falls back to the stamp of time 0, so a strange clock
// value still yields a usable name.
std::string stamp_of(int64_t recorded_at)
{
    const time_t t = static_cast<time_t>(recorded_at);
    struct tm utc {};
    char text[32];
    if (!gmtime_r(&t, &utc) || utc.tm_year < 0 || utc.tm_year > 9999 - 1900 ||
        std::snprintf(text, sizeof text, "%04d-%02d-%02d_%02d-%02d-%02d", utc.tm_year + 1900,
                      utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                      utc.tm_sec) != STAMP_LENGTH)
        return "1970-01-01_00-00-00";
    return text;
}

// The battle's first copy: staged whole, then placed under the first name of its second that
// no file has yet, in plain or kept form, so that a listed name never holds less than a
// whole battle.
int place_new_copy(const std::string &dir, int64_t recorded_at, const std::string &bytes,
                   std::string &name)
{
    const std::string stamp = stamp_of(recorded_at);
    std::string staged;
    // The staged name is built from the battle's first name, so after an interrupted save
    // finish_staged_replays can tell where the file was going.
    int error = stage_file(dir + "/" + stamp + REPLAY_EXTENSION, bytes, -1, staged);
    if (error)
        return error;
    // Starting from EEXIST lets the loop begin, and a round skipped for a kept file leaves it
    // standing so the next number is tried. Another error ends the loop at once. When all 99 names
    // are taken, EEXIST is what the caller gets.
    error = EEXIST;
    for (int n = 1; n <= MOST_SAME_SECOND && error == EEXIST; n++) {
        const std::string candidate =
            stamp + (n == 1 ? "" : "_" + std::to_string(n)) + REPLAY_EXTENSION;
        // Marking a copy frees its plain name. Were that name reused, two battles would share it,
        // and save_replay, which looks for the kept form first, would overwrite the marked one.
        if (exists(dir + "/" + KEEP_PREFIX + candidate))
            continue;
        error = place_staged_file(staged, dir + "/" + candidate);
        if (!error)
            name = candidate;
    }
    // No name was found or placing failed, so the staged file must not stay behind.
    if (error)
        unlink(staged.c_str());
    return error;
}

// Makes one level only; a missing parent comes back as mkdir's errno. An existing name is accepted
// when it is a directory or a link to one, since stat follows links, and gives ENOTDIR otherwise.
int make_directory(const std::string &dir)
{
    if (mkdir(dir.c_str(), 0777) == 0)
        return 0;
    if (errno != EEXIST)
        return errno;
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// Two saves of one battle: begun at the same time from the same seed.
bool saves_of_one_battle(const replay_header &a, const replay_header &b)
{
    return a.recorded_at == b.recorded_at && a.seed == b.seed;
}

// A staged file of a program that ended during a save: put where its save was going when it
// holds a whole replay that is news there, removed otherwise.
void finish_staged_file(const std::string &dir, const std::string &staged_name,
                        const std::string &target_name)
{
    const std::string staged = dir + "/" + staged_name;
    const std::string target = dir + "/" + target_name;
    struct stat st;
    if (lstat(staged.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;  // not ours: a save stages regular files only
    replay r;
    std::string message;
    // Only a replay that passes every check for this game's rules goes on; the header alone would
    // not show damage in the blocks.
    if (read_replay_file(staged.c_str(), r, message) != replay_status::ok) {
        unlink(staged.c_str());
        return;
    }
    replay_header there;
    const replay_status status = read_replay_header_file(target.c_str(), there, message);
    // A target recorded under other rules still has a usable header, and time and seed are enough
    // to recognise its battle.
    const bool has_header = status == replay_status::ok || status == replay_status::other_rules;
    const bool this_battle = has_header && saves_of_one_battle(there, r.header);
    std::string stamp;
    int number = 0;
    // A successful placing or rename returns, as the staged name is then gone; the other ways
    // through these first two branches end at the unlink below. For one battle the longer save
    // wins: 900 staged ticks replace 600, while 300 staged ticks are dropped. Equal lengths
    // replace too.
    if (lstat(target.c_str(), &st) != 0) {
        if (place_staged_file(staged, target) == 0)
            return;
    } else if (S_ISREG(st.st_mode) && ((!has_header && st.st_size == 0) ||
                                       (this_battle && there.tick_count <= r.header.tick_count))) {
        // Left empty by an older game, or an earlier save of the same battle.
        if (rename(staged.c_str(), target.c_str()) == 0)
            return;
    } else if (!this_battle && archive_order(target_name, stamp, number)) {
        // A first copy whose name another battle of the same second holds.
        std::string placed;
        std::string bytes;
        // place_new_copy stages a file of its own, so this one is removed only once the battle has
        // its new name. If that fails it stays for a later start to try again.
        if (write_replay_bytes(r, bytes) &&
            place_new_copy(dir, r.header.recorded_at, bytes, placed) == 0)
            unlink(staged.c_str());
        return;
    }
    unlink(staged.c_str());
}

}  // namespace

std::string replay_directory(const char *settings_path)
{
    if (replays_path[0])  // an installed game keeps them apart from its settings
        return replays_path;
    const std::string path(settings_path);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return "replays";
    // Keeps the slash: "conf/game.cfg" gives "conf/replays". A path without a slash gives
    // "replays" in the working directory.
    return path.substr(0, slash + 1) + "replays";
}

std::vector<replay_entry> list_replays(const std::string &dir)
{
    std::vector<replay_file_name> names = list_replay_names(dir);
    std::vector<replay_entry> entries;
    entries.reserve(names.size());
    for (replay_file_name &f : names) {
        entries.push_back(unread_replay_entry(std::move(f)));
        read_replay_entry(dir, entries.back());
    }
    // Sorting has to wait until all headers are read, because the order depends on them.
    std::sort(entries.begin(), entries.end(), replay_listed_before);
    return entries;
}

std::vector<replay_file_name> list_replay_names(const std::string &dir)
{
    std::vector<replay_file_name> names;
    DIR *d = opendir(dir.c_str());
    // A directory that cannot be opened gives an empty list, just as an empty one does.
    if (!d)
        return names;
    while (const dirent *f = readdir(d)) {
        const char *name = f->d_name;
        const size_t length = std::strlen(name), extension = std::strlen(REPLAY_EXTENSION);
        // Staged files end in their process and sequence numbers rather than the extension, so a
        // save under way is not listed.
        if (name[0] == '.' || length < extension ||
            std::strcmp(name + length - extension, REPLAY_EXTENSION) != 0 ||
            std::strcmp(name, LAST_REPLAY_NAME) == 0 || std::strcmp(name, PAUSED_REPLAY_NAME) == 0)
            continue;
        names.push_back(replay_file_name{name, static_cast<uint64_t>(f->d_ino)});
    }
    closedir(d);
    return names;
}

replay_entry unread_replay_entry(replay_file_name &&f)
{
    replay_entry e;
    // Must be read before the name is moved out on the next line.
    e.kept = starts_with(f.name, KEEP_PREFIX);
    e.name = std::move(f.name);
    // A placeholder until read_replay_entry runs: an unread entry counts as having no header and
    // sorts after those that have one.
    e.status = replay_status::not_a_file;
    e.read = false;
    e.file_id = f.file_id;
    return e;
}

// A failure is stored in the entry rather than returned, and `read` becomes true then as well: it
// says the file was tried, not that it was usable.
void read_replay_entry(const std::string &dir, replay_entry &e)
{
    e.status = read_replay_header_file((dir + "/" + e.name).c_str(), e.header, e.message);
    e.read = true;
}

bool replay_listed_before(const replay_entry &a, const replay_entry &b)
{
    const auto has_header = [](const replay_entry &e) {
        return e.status == replay_status::ok || e.status == replay_status::other_rules;
    };
    // Grouping comes first so that recorded_at is compared only between entries whose header was
    // filled.
    if (has_header(a) != has_header(b))
        return has_header(a);
    if (has_header(a) && a.header.recorded_at != b.header.recorded_at)
        return a.header.recorded_at > b.header.recorded_at;
    // Descending names put ..._2.kreplay ahead of the bare name of the same second, since '_'
    // sorts after '.'. Names within one directory differ, so its entries never tie.
    return a.name > b.name;
}

int save_replay(const std::string &dir, const replay &r, std::string &archive_name)
{
    std::string bytes;
    // Serialising first means an invalid replay touches nothing on disk, and both files below get
    // the same bytes.
    if (!write_replay_bytes(r, bytes))
        return EINVAL;
    int error = make_directory(dir);
    if (error)
        return error;
    if (is_read_only_directory(dir))
        return EACCES;
    if (archive_name.empty()) {
        // archive_name is set only on success, so after a failed first save it stays empty and the
        // next save looks for a name again.
        error = place_new_copy(dir, r.header.recorded_at, bytes, archive_name);
    } else {
        // Once the copy is marked its plain name is gone; writing there would leave a second,
        // unmarked copy of the battle.
        const std::string kept = dir + "/" + KEEP_PREFIX + archive_name;
        error = replace_file((exists(kept) ? kept : dir + "/" + archive_name).c_str(), bytes);
    }
    // Written even if the battle's own copy failed, so the recording may still survive in one
    // place. The own copy's error is the one reported when both fail.
    const int last_error = replace_file((dir + "/" + LAST_REPLAY_NAME).c_str(), bytes);
    // The copy just written is spared explicitly: with a clock set back, its stamp could sort
    // behind the newest ones and it would be removed at once.
    prune_replays(dir, archive_name);
    return error ? error : last_error;
}

std::string find_battle_copy(const std::string &dir, const replay_header &h)
{
    for (const replay_entry &e : list_replays(dir)) {
        const std::string plain = e.kept ? e.name.substr(std::string(KEEP_PREFIX).size()) : e.name;
        std::string stamp;
        int number = 0;
        // Files the player named otherwise are passed over, because save_replay could not treat
        // them as the battle's own copy. Copies under other rules are skipped too.
        if (e.status != replay_status::ok || !archive_order(plain, stamp, number))
            continue;
        const replay_header &c = e.header;
        if (c.recorded_at == h.recorded_at && c.seed == h.seed && c.tick_count == h.tick_count &&
            c.final_checksum == h.final_checksum)
            return plain;
    }
    return "";
}

int prune_replays(const std::string &dir, const std::string &spared)
{
    struct archived {
        std::string name, stamp;
        int number;
    };
    bool readable = false;
    std::vector<archived> copies;
    // A marked name begins with a letter, so archive_order rejects it and it never becomes a
    // candidate, nor does last.kreplay.
    for (const std::string &name : names_in(dir, readable)) {
        archived a{name, "", 0};
        if (archive_order(name, a.stamp, a.number))
            copies.push_back(a);
    }
    if (!readable)
        return -1;
    if (is_read_only_directory(dir))
        return 0;
    // Ordered by name rather than header, so a copy with a damaged header still has its place.
    // Numbers are compared as integers, which puts _10 ahead of _2.
    std::sort(copies.begin(), copies.end(), [](const archived &a, const archived &b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.number > b.number;
    });
    if (copies.size() <= static_cast<size_t>(REPLAYS_KEPT_NEWEST))
        return 0;
    // Beside the newest, the best stay: every won battle and the longest survived. A copy
    // whose header cannot be read is neither.
    std::vector<bool> best(copies.size(), false);
    // Each header carries its index in `copies`, since sorting by length loses the position that
    // `best` is marked by.
    std::vector<std::pair<replay_header, size_t>> readable_copies;
    for (size_t i = 0; i < copies.size(); i++) {
        replay_header h;
        std::string message;
        const replay_status status =
            read_replay_header_file((dir + "/" + copies[i].name).c_str(), h, message);
        if (status != replay_status::ok && status != replay_status::other_rules)
            continue;
        if (h.result == replay_result::won)
            best[i] = true;
        readable_copies.push_back({h, i});
    }
    // Longest first, ties newest first (copies are newest first already).
    std::stable_sort(
        readable_copies.begin(), readable_copies.end(),
        [](const auto &a, const auto &b) { return compare_survived(a.first, b.first) > 0; });
    // The longest are chosen among all copies, the newest included, so a mark may fall on one that
    // stays anyway. With 26 copies only indices 20 to 25 can go; if 22 was won and 24 is among the
    // longest, four are removed.
    for (size_t k = 0; k < readable_copies.size() && k < size_t(REPLAYS_KEPT_LONGEST); k++)
        best[readable_copies[k].second] = true;

    int removed = 0;
    for (size_t i = REPLAYS_KEPT_NEWEST; i < copies.size(); i++) {
        const std::string path = dir + "/" + copies[i].name;
        struct stat st;
        // Links and directories that happen to bear such a name are left in place.
        if (best[i] || copies[i].name == spared || lstat(path.c_str(), &st) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        if (unlink(path.c_str()) == 0)
            removed++;
    }
    return removed;
}

int mark_replay_keep(const std::string &dir, const std::string &name, std::string &kept_name)
{
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == ".." ||
        name == LAST_REPLAY_NAME)
        return EINVAL;
    // Tested before the read-only check, so a file already marked succeeds even where nothing can
    // be written.
    if (starts_with(name, KEEP_PREFIX)) {
        kept_name = name;
        return 0;
    }
    if (is_read_only_directory(dir))
        return EACCES;
    const std::string target = KEEP_PREFIX + name;
    // Never over a kept file of that name.
    if (renameat2(AT_FDCWD, (dir + "/" + name).c_str(), AT_FDCWD, (dir + "/" + target).c_str(),
                  RENAME_NOREPLACE) != 0)
        return errno;
    // Set only after the rename worked; on an error the caller's value is unchanged.
    kept_name = target;
    return 0;
}

bool note_read_only_replays(const std::string &dir)
{
    static bool said = false;
    if (!is_read_only_directory(dir))
        return false;
    // The flag limits the message only; the return value is true on every call for such a
    // directory.
    if (!said)
        std::fprintf(stderr,
                     "Note: %s is read-only, so it is kept as it is and this run's battles are "
                     "not saved\n",
                     printable_name(dir).c_str());
    said = true;
    return true;
}

void finish_staged_replays(const std::string &dir)
{
    if (is_read_only_directory(dir))
        return;
    bool readable = false;
    // An unreadable directory yields no names, so there is simply nothing to do.
    for (const std::string &name : names_in(dir, readable)) {
        std::string target;
        long pid = 0;
        // A staged file of a running program is its save under way; one of our own number
        // is of an earlier program that had it, since this one has saved nothing yet.
        if (!staged_file_parts(name, target, pid) || target.find('/') != std::string::npos ||
            !ends_with(target, REPLAY_EXTENSION) || (pid != getpid() && process_running(pid)))
            continue;
        finish_staged_file(dir, name, target);
    }
}
