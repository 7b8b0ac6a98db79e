// A battle paused when the program ends is kept (replay/paused_replay.h) and resumed by a later
// run's Continue Game: rebuilt headless from its replay to the pause, checked against the
// recorded checksum, and played on with its recording going on in its own copy.
#pragma once

#include "world/terrain.h"

// At the end of the program: keeps the battle in play while it is still running. A failure is
// one line on standard error.
void keep_paused_battle();

// When no battle is running and a kept one waits, rebuilds it (terrain progress through
// `progress`, which may be null) and makes it the battle in play, running. The kept
// file is used once, whatever happens; a file that cannot be resumed is named with its reason
// in one line on standard error and leaves no world. True when a battle was resumed.
bool resume_kept_battle(terrain_progress_fn progress, void *ctx);
