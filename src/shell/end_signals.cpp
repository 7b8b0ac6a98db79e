// Handlers for the signals that ask the program to end: they only raise close_requested;
// and a broken pipe, which must not end it.
#include "shell/end_signals.h"

#include <csignal>
#include <initializer_list>

#include "shell/main_loop.h"

namespace {

static_assert(std::atomic<int>::is_always_lock_free,
              "a signal handler may store only lock-free atomics");

extern "C" void end_signal_received(int)
{
    close_requested = 1;
}

}  // namespace

void install_end_signal_handlers()
{
    struct sigaction action {};
    action.sa_handler = end_signal_received;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal_number, &action, nullptr);
}

void ignore_broken_pipes()
{
    signal(SIGPIPE, SIG_IGN);
}
