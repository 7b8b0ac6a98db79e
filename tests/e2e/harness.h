// End-to-end harness: an Xvfb of our own, the real program in a scratch directory,
// keys through xdotool, screenshots through F12, and the exit status.
#pragma once

#include <allegro.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs a command line with the shell; returns its exit status.
int run(const std::string &command);
// Runs a command line and returns what it printed.
std::string output_of(const std::string &command);

// Our own X server; stopped when the object goes.
class xvfb {
public:
    xvfb();
    ~xvfb();
    const std::string &display() const { return display_; }
    bool ok() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

struct options {
    bool with_data = true;                     // copy game.dat
    bool with_music = true;                    // copy music.it
    std::string config;                        // allegro.cfg text; empty for none
    std::string alsa_capture;                  // file name for ALSA output; empty for no sound card
    const std::string *data_bytes = nullptr;   // written as game.dat instead of the real one
    const std::string *music_bytes = nullptr;  // written as music.it instead of the real one
    bool read_only_dir = false;        // the program may not create or change any file there
    bool read_only_config = false;     // allegro.cfg may be read but not written
    std::vector<std::string> wrapper;  // runs the program under this command, full path first
    // Runs with the scratch directory before the program starts: special files, many files.
    std::function<void(const fs::path &dir)> prepare;
    // Starts this program (full path, e.g. an installed launcher) with the scratch directory
    // as its current directory instead of a copy of the game there; nothing is copied.
    std::string program;
    std::vector<std::pair<std::string, std::string>> environment;  // set last (PATH too)
    fs::path shot_dir;              // where screenshots land; empty: the scratch directory
    bool unprivileged = false;      // as root, run as nobody so that file permissions hold
    std::vector<std::string> args;  // the program's arguments
};

// The program running in its own scratch directory.
class game {
public:
    game(const xvfb &x, const options &o = {});
    ~game();

    // Waits for the window and gives it the keyboard focus; false when it never came.
    bool wait_window(std::chrono::milliseconds timeout = 10s);
    // The window manager's close button: a WM_DELETE_WINDOW message to the window.
    bool close_window();
    void key(const std::string &name);
    void key_down(const std::string &name);
    void key_up(const std::string &name);
    void hold(const std::string &name, std::chrono::milliseconds time);
    // Presses F12 and waits for the next screenshot; null when none came. Caller destroys.
    BITMAP *screenshot(PALETTE palette = nullptr);
    // Keeps a screenshot as PNG beside the test's output for a human to look at.
    void keep_png(const std::string &tga, const std::string &png_name);
    // Waits for the program to end: its exit status, or -1 after the timeout (then killed).
    int wait_exit(std::chrono::milliseconds timeout = 10s);
    bool running();
    pid_t pid() const { return pid_; }

    fs::path dir;
    fs::path shot_dir;  // where the program writes its screenshots
    std::string stderr_text();
    std::string read(const std::string &name);
    bool has(const std::string &name) { return fs::exists(dir / name); }
    int shots_taken = 0;
    std::string last_shot;  // file name of the latest screenshot

private:
    const xvfb &x_;
    pid_t pid_ = -1;
    int status_ = -1;
    std::string window_;
    void kill_all();  // the program and whatever it started
};

// Standard deviation of captured sound read as 16-bit samples: 0 for silence. The
// library's mixer writes unsigned samples centred on 0x8000.
double capture_level(const std::string &raw);

// Where PNG copies of screenshots are kept for people to look at.
fs::path artefact_dir();

}  // namespace e2e
