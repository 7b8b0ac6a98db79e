// A memory file holds the draft: the library writes it as it would write allegro.cfg, so the
// text is byte for byte what the game always wrote, and only our checked writes touch disk.
#include "core/settings_draft.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_replace.h"
#include "core/printable_name.h"
#include "core/regular_file.h"
#include "core/settings.h"
#include "core/write_all.h"

struct settings_draft {
    int fd;
    char path[64];       // /proc/self/fd/N: the memory file under a name the library can open
    std::string opened;  // the file as it was when the draft was opened
    std::string start;   // the draft as the run started: what it changed is told against this
    int open_error;      // the file could not be read at the start: errno, else 0
};

namespace {

void report_not_saved(const char *config_path, int error)
{
    std::fprintf(stderr, "Error: the settings could not be saved to %s: %s\n",
                 printable_name(config_path).c_str(), std::strerror(error));
}

bool read_all(int fd, std::string &text)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size > MAX_SETTINGS_FILE_BYTES) {
        errno = errno ? errno : EFBIG;
        return false;
    }
    text.assign(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = pread(fd, &text[done], text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            errno = n == 0 ? EIO : errno;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Puts `text` in the memory file in place of what it held. 0 or an errno value.
int set_draft_text(settings_draft *draft, const std::string &text)
{
    if (ftruncate(draft->fd, 0) != 0 || lseek(draft->fd, 0, SEEK_SET) != 0)
        return errno;
    return write_all(draft->fd, text.data(), text.size());
}

using config_key = std::pair<std::string, std::string>;  // section, key

// Every key of every section of a config text with its value, as the library reads them,
// in the order of the text. Keys outside any section are not the game's and are left out.
struct config_values {
    std::vector<config_key> order;
    std::map<config_key, std::string> value;
};

config_values read_config_values(const std::string &text)
{
    config_values out;
    push_config_state();
    set_config_data(text.data(), static_cast<int>(text.size()));
    const char **sections = nullptr;
    const int section_count = list_config_sections(&sections);
    for (int i = 0; i < section_count; i++) {
        const char **keys = nullptr;
        const int key_count = list_config_entries(sections[i], &keys);
        for (int j = 0; j < key_count; j++) {
            const config_key k{sections[i], keys[j]};
            if (out.value.count(k))
                continue;  // the library reads the first of twins
            out.order.push_back(k);
            out.value[k] = get_config_string(sections[i], keys[j], "");
        }
        free_config_entries(&keys);
    }
    free_config_entries(&sections);
    pop_config_state();
    return out;
}

const std::string *find(const config_values &values, const config_key &k)
{
    const auto it = values.value.find(k);
    return it == values.value.end() ? nullptr : &it->second;
}

bool same(const std::string *a, const std::string *b)
{
    return a == b || (a && b && *a == *b);
}

// Three texts of the file (as the run opened it, as the run would write it, as it is now)
// and the draft as the run started: which keys to write, with their values.
std::vector<std::pair<config_key, std::string>> changes_to_write(const std::string &opened,
                                                                 const std::string &start,
                                                                 const std::string &mine,
                                                                 const std::string &now)
{
    const config_values base = read_config_values(opened);
    const config_values began = read_config_values(start);
    const config_values ours = read_config_values(mine);
    const config_values theirs = read_config_values(now);
    std::vector<std::pair<config_key, std::string>> writes;
    for (const config_key &k : ours.order) {
        const std::string *value = find(ours, k);
        const std::string *current = find(theirs, k);
        if (same(value, current))
            continue;
        // Untouched by others since the run began: ours, even a default filled in. Changed by
        // others: theirs, unless this run changed it as well (then the later save wins).
        const bool others_changed = !same(current, find(base, k));
        const bool we_changed = !same(value, find(began, k));
        if (!others_changed || we_changed)
            writes.emplace_back(k, *value);
    }
    return writes;
}

// The text now on disk with this run's changes set into it by the library, through the draft.
int merge_into(settings_draft *draft, const std::string &now, const std::string &mine,
               std::string &merged)
{
    const auto writes = changes_to_write(draft->opened, draft->start, mine, now);
    if (const int error = set_draft_text(draft, with_sections_separated(now)))
        return error;
    push_config_state();
    set_config_file(draft->path);
    for (const auto &[k, value] : writes)
        set_config_string(k.first.c_str(), k.second.c_str(), value.c_str());
    pop_config_state();  // writes the draft back
    return read_all(draft->fd, merged) ? 0 : (errno ? errno : EIO);
}

}  // namespace

settings_draft *settings_draft_open(const char *config_path)
{
    std::string text;
    // Something that is not a regular file of a sane size counts as no file: the draft starts
    // empty and the entry is replaced by a regular file at the commit.
    int open_error = 0;
    if (read_regular_file(config_path, MAX_SETTINGS_FILE_BYTES, text) == file_state::unreadable)
        open_error = errno ? errno : EACCES;
    const int fd = memfd_create("allegro.cfg", MFD_CLOEXEC);
    const int error = fd < 0 ? errno : write_all(fd, text.data(), text.size());
    if (error) {
        report_not_saved(config_path, error);
        if (fd >= 0)
            close(fd);
        return nullptr;
    }
    settings_draft *draft = new settings_draft;
    draft->fd = fd;
    std::snprintf(draft->path, sizeof draft->path, "/proc/self/fd/%d", fd);
    draft->opened = text;
    draft->start = text;
    draft->open_error = open_error;
    return draft;
}

const char *settings_draft_path(const settings_draft *draft)
{
    return draft->path;
}

void settings_draft_mark_start(settings_draft *draft)
{
    if (read_all(draft->fd, draft->start) && set_draft_text(draft, draft->opened) == 0)
        return;
    draft->start = draft->opened;  // the run's changes are then told against the file
}

namespace {

int save_draft(settings_draft *draft, const char *config_path)
{
    if (draft->open_error)
        return draft->open_error;
    std::string mine;
    if (!read_all(draft->fd, mine))
        return errno ? errno : EIO;
    std::string now;
    const file_state state = read_regular_file(config_path, MAX_SETTINGS_FILE_BYTES, now);
    if (state == file_state::unreadable)
        return errno ? errno : EACCES;
    std::string merged = mine;
    if (now != draft->opened) {
        if (const int error = merge_into(draft, now, mine, merged))
            return error;
    }
    if (state == file_state::readable && merged == now)
        return 0;  // nothing to change
    return replace_file(config_path, merged);
}

}  // namespace

bool settings_draft_commit(settings_draft *draft, const char *config_path)
{
    const bool read_only = is_read_only_file(config_path);
    const int error = read_only ? 0 : save_draft(draft, config_path);
    settings_draft_discard(draft);
    if (read_only) {
        std::fprintf(stderr,
                     "Note: %s is read-only, so it is kept as it is and this run's "
                     "settings are not saved\n",
                     printable_name(config_path).c_str());
        return false;
    }
    if (error) {
        report_not_saved(config_path, error);
        return false;
    }
    return true;
}

void settings_draft_discard(settings_draft *draft)
{
    if (!draft)
        return;
    close(draft->fd);
    delete draft;
}
