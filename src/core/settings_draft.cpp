// A memory file holds the draft: the library writes it as it would write allegro.cfg, so the
// text is byte for byte what the game always wrote, and only our checked writes touch disk.
#include "core/settings_draft.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_replace.h"
#include "core/regular_file.h"
#include "core/settings.h"

struct settings_draft {
    int fd;
    char path[64];  // /proc/self/fd/N: the memory file under a name the library can open
};

namespace {

void report_not_saved(const char *config_path, int error)
{
    std::fprintf(stderr, "Error: the settings could not be saved to %s: %s\n", config_path,
                 std::strerror(error));
}

bool write_all(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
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

} // namespace

settings_draft *settings_draft_open(const char *config_path)
{
    std::string text;
    // Something that is not a regular file of a sane size counts as no file: the draft starts
    // empty and the entry is replaced by a regular file at the commit.
    if (read_regular_file(config_path, MAX_SETTINGS_FILE_BYTES, text) == file_state::unreadable) {
        report_not_saved(config_path, errno ? errno : EACCES);
        return nullptr;
    }
    const int fd = memfd_create("allegro.cfg", MFD_CLOEXEC);
    if (fd < 0 || !write_all(fd, text)) {
        report_not_saved(config_path, errno);
        if (fd >= 0)
            close(fd);
        return nullptr;
    }
    settings_draft *draft = new settings_draft;
    draft->fd = fd;
    std::snprintf(draft->path, sizeof draft->path, "/proc/self/fd/%d", fd);
    return draft;
}

const char *settings_draft_path(const settings_draft *draft)
{
    return draft->path;
}

bool settings_draft_commit(settings_draft *draft, const char *config_path)
{
    std::string text;
    int error = 0;
    if (!read_all(draft->fd, text))
        error = errno ? errno : EIO;
    close(draft->fd);
    delete draft;
    if (!error)
        error = replace_file(config_path, text);
    if (error) {
        report_not_saved(config_path, error);
        return false;
    }
    return true;
}
