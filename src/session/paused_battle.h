// A battle paused when the program ends is kept (replay/internal/paused_replay.h) and resumed
// by a later run's Continue Game: rebuilt headless from its replay to the pause, checked against
// the recorded checksum, and played on with its recording going on in its own copy.
#pragma once

#include "world/terrain.h"

// At the end of the program: keeps the battle in play while it is still running. A failure is
// one line on standard error.
void keep_paused_battle();

// When no battle is running and a kept one waits, claims it and queues its rebuild as long
// work (terrain progress through `progress`, which may be null). When the work has run, the
// battle in play is the kept one, running, or, when it could not be resumed, there is no
// world and one line on standard error names the file and why; `then` (may be null) is called
// either way. The kept file is used once, whatever happens, unless the program ends before the
// rebuild did: it is then kept again. True when a rebuild was queued.
bool queue_resume_kept_battle(terrain_progress_fn progress, void *ctx, void (*then)());
