// File replacement in one step: temporary file, checked writes, fsync, rename.
#include "core/file_replace.h"

#include <cerrno>
#include <climits>
#include <cstdio>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/write_all.h"

namespace {

// Saves text so that a crash leaves either the old file or the complete new one. stage_file writes
// and syncs a temporary file beside the destination, named with the process id; then replace_file
// renames it over the old file, or place_staged_file gives it a name that must not exist yet.
// staged_file_parts and process_running take such a name apart and tell whether its writer still
// runs. Functions returning int give 0 or an errno value, and save_step_hook, when set, is called
// after each completed step.
constexpr int NAME_ATTEMPTS = 100;
constexpr int MAX_LINK_HOPS = 40;  // as the kernel allows when it follows links itself

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so the result can always be opened or
// prefixed to a relative link.
std::string directory_of(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a rename durable; the file is already in place, so a failure here is not a failure
// to save.
void sync_directory(const std::string &directory)
{
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

void reached(save_step step)
{
    if (save_step_hook)
        save_step_hook(step);
}

}  // namespace

void (*save_step_hook)(save_step) = nullptr;

// Splits "save.new-123-4" into target "save" and pid 123. The last ".new-" counts, so a target may
// contain that text itself. Both outputs stay untouched when the name does not fit.
bool staged_file_parts(const std::string &name, std::string &target, long &pid)
{
    const size_t mark = name.rfind(".new-");
    if (mark == std::string::npos || mark == 0)
        return false;
    const std::string rest = name.substr(mark + 5);
    const size_t dash = rest.find('-');
    const auto digits = [](const std::string &s) {
        // Nine digits fit a 32-bit long, so std::stol below cannot throw.
        return !s.empty() && s.size() <= 9 &&
               s.find_first_not_of("0123456789") == std::string::npos;
    };
    if (dash == std::string::npos || !digits(rest.substr(0, dash)) ||
        !digits(rest.substr(dash + 1)))
        return false;
    target = name.substr(0, mark);
    pid = std::stol(rest.substr(0, dash));
    return true;
}

bool process_running(long pid)
{
    // Signal 0 checks for the process without sending anything; EPERM means it exists but belongs
    // to someone else. Zero and negative ids are excluded because kill would address process
    // groups.
    return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Follows symbolic links by hand so that a save replaces the file behind a link, not the link. A
// dangling link yields the missing name it points to; other errors and targets that are not
// regular files give back the path as passed.
std::string save_target(const std::string &path)
{
    std::string current = path;
    for (int hop = 0; hop < MAX_LINK_HOPS; hop++) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0)
            return errno == ENOENT ? current : path;
        if (!S_ISLNK(st.st_mode))
            return S_ISREG(st.st_mode) ? current : path;
        char link[PATH_MAX];
        const ssize_t n = readlink(current.c_str(), link, sizeof link - 1);
        if (n <= 0)
            return path;
        const std::string to(link, static_cast<size_t>(n));
        // A relative link counts from the directory of the link: "c" found at "/a/b" becomes
        // "/a/c".
        current = to[0] == '/' ? to : directory_of(current) + "/" + to;
    }
    return path;  // a loop of links
}

bool is_read_only_file(const std::string &path)
{
    const std::string target = save_target(path);
    struct stat st;
    if (stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The mode bits are tested as well because root passes the access check even on a file without
    // write permission.
    return (st.st_mode & 0222) == 0 || faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0;
}

bool is_read_only_directory(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return (st.st_mode & 0222) == 0 || faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

int stage_file(const std::string &prefix, const std::string &text, int keep_mode,
               std::string &temporary)
{
    int fd = -1;
    for (int attempt = 0; attempt < NAME_ATTEMPTS && fd < 0; attempt++) {
        temporary = prefix + ".new-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        // O_EXCL refuses an existing name, so a leftover or another writer's file is never
        // overwritten; EEXIST moves on to the next number.
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    reached(save_step::staged_created);
    // The mode is set while the file is still empty, so its text is not exposed under wider
    // permissions. A negative keep_mode leaves 0666 as cut by the umask.
    int error = keep_mode >= 0 && fchmod(fd, static_cast<mode_t>(keep_mode)) != 0 ? errno : 0;
    if (!error)
        error = write_all(fd, text.data(), text.size());
    if (!error)
        reached(save_step::staged_written);
    // The contents must reach the disk before the rename does, or a crash could leave the new name
    // on an incomplete file.
    if (!error && fsync(fd) != 0)
        error = errno;
    // Closed even after an error, but the first error is the one reported.
    if (close(fd) != 0 && !error)
        error = errno;
    if (error)
        unlink(temporary.c_str());
    else
        reached(save_step::staged_closed);
    return error;
}

int place_staged_file(const std::string &temporary, const std::string &path)
{
    // Either call fails on an existing name of any kind (a dangling link, a directory), where
    // a plain rename would replace a file. Some file systems know only one of the two.
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        // link also refuses an existing name; the file briefly has both names until the temporary
        // one is removed. On failure the temporary file is left to the caller.
        if (link(temporary.c_str(), path.c_str()) != 0)
            return errno;
        unlink(temporary.c_str());
    }
    reached(save_step::placed);
    sync_directory(directory_of(path));
    return 0;
}

int replace_file(const char *path, const std::string &text)
{
    const std::string target = save_target(path);
    // A rename needs write permission on the directory, not on the file, so without this test it
    // would replace a read-only file.
    if (is_read_only_file(target))
        return EACCES;
    struct stat old;
    const bool had_regular = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    std::string temporary;
    int error = stage_file(target, text, had_regular ? static_cast<int>(old.st_mode & 07777) : -1,
                           temporary);
    if (error)
        return error;
    // Staging beside the target keeps both names on one file system, as rename requires. If it
    // fails, the old file is unchanged and the temporary one is removed.
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        unlink(temporary.c_str());
        return error;
    }
    reached(save_step::placed);
    sync_directory(directory_of(target));
    return 0;
}
