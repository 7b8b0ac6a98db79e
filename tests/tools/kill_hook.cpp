// kill_hook: preloaded into the game (LD_PRELOAD) to end it with SIGKILL at one moment of a
// file's save, as a crash or a power cut would. KESTRAWN_KILL_AT names the moment:
//   created  once a file whose path holds KESTRAWN_KILL_PATH is made (open with O_CREAT)
//   written  as such a file is flushed (fsync), its bytes written
//   closed   just before such a file is renamed (either name holding the text)
//   placed   just after such a rename
// KESTRAWN_KILL_COUNT (default 1) picks the n-th such moment.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

bool matches(const char *moment, const char *path)
{
    const char *at = getenv("KESTRAWN_KILL_AT");
    const char *part = getenv("KESTRAWN_KILL_PATH");
    return at && part && path && strcmp(at, moment) == 0 && strstr(path, part) != nullptr;
}

void maybe_kill(const char *moment, const char *path)
{
    static int seen = 0;
    if (!matches(moment, path))
        return;
    const char *count = getenv("KESTRAWN_KILL_COUNT");
    if (++seen == (count ? atoi(count) : 1))
        raise(SIGKILL);
}

template <typename F> F next(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int opened(const char *path, int flags, int fd)
{
    if (fd >= 0 && (flags & O_CREAT))
        maybe_kill("created", path);
    return fd;
}

}  // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & O_CREAT) ? va_arg(args, mode_t) : 0;
    va_end(args);
    static auto real = next<int (*)(const char *, int, ...)>("open");
    return opened(path, flags, real(path, flags, mode));
}

int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & O_CREAT) ? va_arg(args, mode_t) : 0;
    va_end(args);
    static auto real = next<int (*)(const char *, int, ...)>("open64");
    return opened(path, flags, real(path, flags, mode));
}

int fsync(int fd)
{
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n > 0) {
        path[n] = '\0';
        maybe_kill("written", path);
    }
    static auto real = next<int (*)(int)>("fsync");
    return real(fd);
}

int rename(const char *from, const char *to)
{
    maybe_kill("closed", from);
    maybe_kill("closed", to);
    static auto real = next<int (*)(const char *, const char *)>("rename");
    const int result = real(from, to);
    if (result == 0)
        maybe_kill("placed", to);
    return result;
}

int renameat2(int from_dir, const char *from, int to_dir, const char *to, unsigned flags)
{
    maybe_kill("closed", from);
    maybe_kill("closed", to);
    static auto real = next<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    const int result = real(from_dir, from, to_dir, to, flags);
    if (result == 0)
        maybe_kill("placed", to);
    return result;
}

}  // extern "C"
