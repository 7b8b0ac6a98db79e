// One case of the fuzzer: a file given to the game's own loading code in a child process
// with a time and memory limit, in an empty working directory that must stay empty.
// Replays have no library behind them: `checked` makes no difference to them.
#pragma once

#include <string>

namespace fuzz {

enum class kind { module, data, replay };

enum class outcome {
    refused,          // the check turned it away
    library_refused,  // the check passed it, the library or the game's completeness check did not
    loaded,           // loaded and used: every tune rendered, every object drawn
    given_up,         // too slow to read or to render in real time: the game goes silent
    crashed,          // a signal
    hung,             // over the time limit
    exited,           // an exit with a status of its own, from inside a library
    wrote_files,      // something appeared in the working directory
    misread,          // refused without a reason, or read as sound but not as it was written
    memory_error,     // run under valgrind, which found an invalid read or write
};

// The exit status valgrind is told to give a run with memory errors (--error-exitcode).
constexpr int MEMORY_ERROR_STATUS = 74;

bool is_failure(outcome o);
const char *name_of(outcome o);

// `checked` false skips the game's check and hands the file to the library directly, to
// show what the check keeps away.
// A case over `seconds` is taken to hang.
outcome run_case(kind k, const std::string &bytes, bool checked, long *peak_kib = nullptr,
                 int seconds = 10);

}  // namespace fuzz
