// Counts the music's worker threads that are alive: the program may end without waiting
// for one stuck inside the module library.
#pragma once

#include <atomic>

extern std::atomic<int> music_threads_alive;
