// End-to-end harness implementation.
#include "harness.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <poll.h>
#include <iostream>

namespace e2e {

// Runs an X server and the program under test as child processes, drives the program with shell
// commands aimed at that display, and reads results back from a scratch directory. A game keeps a
// reference to its xvfb, so the server object must outlive it. wait_window has to succeed before
// close_window can work, since it finds the window id, and it also gives the window the focus that
// key presses need. running() collects the exit status; wait_exit and the destructor build on it.
int run(const std::string &command)
{
    const int status = std::system(command.c_str());
    // A shell ended by a signal, or a failure of system() itself, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Empty text means either that the pipe could not be opened or that nothing was printed;
// wait_window reads both as no window yet.
std::string output_of(const std::string &command)
{
    std::string text;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    pclose(pipe);
    return text;
}

xvfb::xvfb()
{
    // The server picks a free display itself and writes its number to the pipe: several
    // test runs on one machine never race for the same display.
    int pipe_fds[2];
    // On this return pid_ is still -1, so ok() is false and the destructor has nothing to stop.
    if (pipe(pipe_fds) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        close(pipe_fds[0]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        // The write end stays open across exec, so the server can use it under the same number.
        const std::string fd = std::to_string(pipe_fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", static_cast<char *>(nullptr));
        // Reached only when exec fails; _exit skips the exit handlers and buffered output
        // inherited from the test process.
        _exit(127);
    }
    // With the parent's copy closed, a server that dies early shows up as end of file instead of
    // using up the ten seconds.
    close(pipe_fds[1]);
    std::string number;
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{pipe_fds[0], POLLIN, 0};
        // Waiting in slices of 100 ms lets the loop check its deadline while the server is silent.
        if (poll(&p, 1, 100) > 0) {
            char c;
            if (read(pipe_fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
    }
    close(pipe_fds[0]);
    // waitpid with WNOHANG returns 0 only while the child lives, so a number from a server that
    // has already ended is not accepted. The digits 99 become display :99.
    if (!number.empty() && waitpid(pid_, nullptr, WNOHANG) == 0) {
        display_ = ":" + number;
        return;
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

xvfb::~xvfb()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waiting reaps the child and makes sure the server is gone when the destructor returns.
        waitpid(pid_, nullptr, 0);
    }
}

double capture_level(const std::string &raw)
{
    // An odd last byte is dropped.
    const size_t n = raw.size() / 2;
    if (n == 0)
        return 0;
    double sum = 0, sum2 = 0;
    for (size_t i = 0; i < n; i++) {
        // Low byte first: bytes 00 81 make 0x8100, which is 256 above the centre. The casts keep
        // bytes from 0x80 up from turning negative.
        const int v =
            (static_cast<uint8_t>(raw[2 * i]) | (static_cast<uint8_t>(raw[2 * i + 1]) << 8)) -
            0x8000;
        sum += v;
        sum2 += double(v) * v;
    }
    const double mean = sum / n;
    // Taking off the squared mean makes a constant offset count as silence: samples 100 and 100
    // give 0, while 100 and -100 give 100. The max stops a rounding error just below zero from
    // becoming NaN.
    return std::sqrt(std::max(0.0, sum2 / n - mean * mean));
}

fs::path artefact_dir()
{
    const char *chosen = std::getenv("KESTRAWN_ARTEFACT_DIR");
    fs::path dir = chosen ? fs::path(chosen) : fs::path(KESTRAWN_BUILD_DIR) / "e2e-artefacts";
    fs::create_directories(dir);
    return dir;
}

game::game(const xvfb &x, const options &o) : x_(x)
{
    // mkdtemp replaces the X characters in place, so this must be a writable array.
    char pattern[] = "/tmp/kestrawn-e2e-XXXXXX";
    dir = mkdtemp(pattern);
    shot_dir = o.shot_dir.empty() ? dir : o.shot_dir;
    const fs::path build = KESTRAWN_BUILD_DIR;
    const bool copy_game = o.program.empty();
    if (copy_game) {
        fs::copy_file(build / "kestrawn", dir / "kestrawn");
        // Given bytes win over with_data; with neither, the program starts without the file.
        if (o.data_bytes)
            std::ofstream(dir / "game.dat", std::ios::binary) << *o.data_bytes;
        else if (o.with_data)
            fs::copy_file(build / "game.dat", dir / "game.dat");
        if (o.music_bytes)
            std::ofstream(dir / "music.it", std::ios::binary) << *o.music_bytes;
        else if (o.with_music)
            fs::copy_file(build / "music.it", dir / "music.it");
    }
    if (!o.config.empty())
        std::ofstream(dir / "allegro.cfg") << o.config;
    fs::create_directories(dir / "bin");  // a PATH without xmessage: errors go to stderr
    // Runs after the standard files are written and before permissions are narrowed, so it can
    // still replace them.
    if (o.prepare)
        o.prepare(dir);

    std::string alsa_conf;
    if (!o.alsa_capture.empty()) {
        alsa_conf = (dir / "asound.conf").string();
        std::ofstream(alsa_conf) << "pcm.!default { type file; slave.pcm \"null\"; file \""
                                 << (dir / o.alsa_capture).string() << "\"; format \"raw\" }\n";
    }

    // Permissions do not hold back root: a read-only run then goes as the unprivileged user.
    const bool drop_root =
        (o.read_only_dir || o.read_only_config || o.unprivileged) && geteuid() == 0;
    // Created before the directory may become read-only, when the child could no longer create
    // them. The mask leaves 0666, so an unprivileged program can write them too.
    for (const char *name : {"stdout.txt", "stderr.txt"}) {
        std::ofstream(dir / name).flush();
        fs::permissions(dir / name, fs::perms::all & ~fs::perms::owner_exec &
                                        ~fs::perms::group_exec & ~fs::perms::others_exec);
    }
    if (o.read_only_config && fs::exists(dir / "allegro.cfg"))
        fs::permissions(dir / "allegro.cfg",
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::perms read_enter = fs::perms::owner_read | fs::perms::owner_exec |
                                 fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec;
    // mkdtemp made the directory 0700, which another user could not even enter. It becomes 0555
    // for a read-only run, 0777 when root is dropped, and 0755 otherwise.
    if (o.read_only_dir)
        fs::permissions(dir, read_enter);
    else
        fs::permissions(dir, drop_root ? fs::perms::all : read_enter | fs::perms::owner_write);
    const std::vector<std::string> wrapper = o.wrapper;
    const std::vector<std::string> program_args = o.args;
    const std::string program = copy_game ? (dir / "kestrawn").string() : o.program;
    const auto environment = o.environment;

    pid_ = fork();
    if (pid_ == 0) {
        setpgid(0, 0);  // one group: a launcher and the game it started are stopped together
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        int out = open((dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The group goes first, because setgid would be refused once root is given up. Statuses
        // 125, 126 and 127 tell a failed identity change, chdir and exec apart.
        if (drop_root && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(125);
        dup2(out, 1);
        dup2(err, 2);
        setenv("DISPLAY", x_.display().c_str(), 1);
        setenv("PATH", (dir / "bin").c_str(), 1);
        if (!alsa_conf.empty())
            setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + alsa_conf).c_str(), 1);
        else
            setenv("ALSA_CONFIG_PATH", "/nonexistent-alsa.conf", 1);
        for (const auto &[name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<std::string> args = wrapper;
        args.push_back(program);
        args.insert(args.end(), program_args.begin(), program_args.end());
        // These pointers refer into the strings of args, which must not change before execv.
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());  // a wrapper is given by its full path
        _exit(127);
    }
}

void game::kill_all()
{
    // The negative id signals the whole group; the second kill covers a child that has not yet
    // called setpgid. Callers check running() first, so the pid has not been reaped.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

game::~game()
{
    if (running())
        kill_all();
    std::error_code ignored;
    // Entries cannot be removed from a directory without write permission, so the owner's rights
    // come back first. The error_code forms keep the destructor from throwing.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    if (!std::getenv("KESTRAWN_KEEP_E2E"))
        fs::remove_all(dir, ignored);
}

bool game::running()
{
    // A status other than -1 means the child was already reaped and must not be waited for again.
    if (pid_ <= 0 || status_ != -1)
        return false;
    int status;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        // Death by signal is reported as a shell does: SIGSEGV, 11, becomes 139.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

bool game::wait_window(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // Polling the server while the program opens its own connection made that connection
    // fail now and then on a loaded machine: give the start-up a head start.
    std::this_thread::sleep_for(500ms);
    // The head start counts against the timeout, and a program that ends early stops the wait at
    // once.
    while (std::chrono::steady_clock::now() < end && running()) {
        const std::string id =
            output_of("DISPLAY=" + x_.display() + " xdotool search --name Kestrawn 2>/dev/null");
        if (!id.empty()) {
            // The search prints one id per line; the first is used.
            window_ = id.substr(0, id.find('\n'));
            // Without a window manager a window has the keyboard only when given it.
            run("DISPLAY=" + x_.display() + " xdotool windowfocus " + window_ + " >/dev/null 2>&1");
            std::this_thread::sleep_for(300ms);  // let the program reach its loop
            return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

bool game::close_window()
{
    return !window_.empty() &&
           run("DISPLAY=" + x_.display() + " " KESTRAWN_CLOSE_WINDOW " " + window_) == 0;
}

// The name goes to the shell unquoted, so "Down Down Return" becomes three key presses in turn.
void game::key(const std::string &name)
{
    run("DISPLAY=" + x_.display() + " xdotool key --delay 30 " + name + " >/dev/null 2>&1");
}

void game::key_down(const std::string &name)
{
    run("DISPLAY=" + x_.display() + " xdotool keydown " + name + " >/dev/null 2>&1");
}

void game::key_up(const std::string &name)
{
    run("DISPLAY=" + x_.display() + " xdotool keyup " + name + " >/dev/null 2>&1");
}

void game::hold(const std::string &name, std::chrono::milliseconds time)
{
    key_down(name);
    std::this_thread::sleep_for(time);
    key_up(name);
}

BITMAP *game::screenshot(PALETTE palette)
{
    char name[32];
    // Expects the program to number its pictures from 0000 without gaps. The count advances only
    // once the file appears, so after a miss the next call waits for the same name.
    std::snprintf(name, sizeof name, "SHOT%04d.TGA", shots_taken);
    // One tap, as a player takes a picture: the game queues the press, however busy it is.
    key("F12");
    const auto end = std::chrono::steady_clock::now() + 5000ms;
    while (std::chrono::steady_clock::now() < end && !fs::exists(shot_dir / name))
        std::this_thread::sleep_for(20ms);
    std::this_thread::sleep_for(100ms);  // let the write finish
    if (!fs::exists(shot_dir / name))
        return nullptr;
    shots_taken++;
    last_shot = name;
    PALETTE ignored;
    return load_bitmap((shot_dir / name).c_str(), palette ? palette : ignored);
}

void game::keep_png(const std::string &tga, const std::string &png_name)
{
    // TGA rows run bottom-up; -auto-orient turns them the right way up.
    run("convert '" + (shot_dir / tga).string() + "' -auto-orient '" +
        (artefact_dir() / png_name).string() + "' >/dev/null 2>&1");
}

int game::wait_exit(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Checked before the deadline, so a timeout of 0 ms still returns the status of a program
        // that has ended.
        if (!running())
            return status_;
        if (std::chrono::steady_clock::now() >= end)
            break;
        std::this_thread::sleep_for(20ms);
    }
    kill_all();
    // Any value but -1 marks the child as reaped, so running() stays false; a later wait_exit
    // returns -2.
    status_ = -2;
    return -1;
}

// A missing file reads as empty text; has() tells the two apart.
std::string game::read(const std::string &name)
{
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string game::stderr_text()
{
    return read("stderr.txt");
}

}  // namespace e2e
