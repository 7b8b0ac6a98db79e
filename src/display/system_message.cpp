// The library's message box in a child process of its own group: the library waits for the
// box with a wait that our signal handlers restart, so the wait happens in the child and an end
// signal here ends the child's whole group, the box with it.
#include "display/system_message.h"

#include <allegro.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int END_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t box_group = 0;      // the child's process group while the box is up
volatile sig_atomic_t signal_caught = 0;  // the end signal that came meanwhile, else 0

extern "C" void close_the_box(int signal_number)
{
    signal_caught = signal_number;
    if (box_group > 0)
        kill(-box_group, SIGTERM);
}

}  // namespace

void show_system_message(const char *text)
{
    struct sigaction ours = {};
    struct sigaction saved[3] = {};
    ours.sa_handler = close_the_box;
    sigemptyset(&ours.sa_mask);
    ours.sa_flags = 0;
    signal_caught = 0;
    for (int i = 0; i < 3; i++)
        sigaction(END_SIGNALS[i], &ours, &saved[i]);

    std::fflush(nullptr);  // or the child's flush below writes it a second time
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        for (int s : END_SIGNALS)
            signal(s, SIG_DFL);
        allegro_message("%s", text);
        std::fflush(nullptr);  // without an xmessage the text went to a stream
        _exit(0);
    }
    if (child < 0) {
        allegro_message("%s", text);
    } else {
        setpgid(child, child);  // as the child does: whichever runs first
        box_group = child;
        if (signal_caught)
            kill(-child, SIGTERM);
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        box_group = 0;
    }

    for (int i = 0; i < 3; i++)
        sigaction(END_SIGNALS[i], &saved[i], nullptr);
    if (signal_caught)
        raise(signal_caught);
}
