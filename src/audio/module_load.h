// Loading a module off the main thread: the library's loader cannot be interrupted, so a
// module that takes too long is given up and its worker left to finish on its own.
#pragma once

#include <string>

struct DUH;
struct module_load;

enum class load_state {
    pending,   // the worker is still reading
    loaded,    // the module is ready
    refused,   // the library would not read it
    too_slow,  // past the deadline: given up, the worker left behind
};

// Starts reading `bytes` (already checked) on a worker thread of its own.
module_load *module_load_start(std::string bytes, double deadline_seconds);
// Never blocks. `loaded` hands the module to the caller (once); a finished or given-up load
// may then be destroyed.
load_state module_load_poll(module_load *load, DUH **module);
// Forgets the load; a worker still reading goes on alone and frees what it made.
void module_load_destroy(module_load *load);
