// Taking over a battle that has ended: it goes back to TAKE_OVER_SECONDS of battle before
// its end, rebuilt from its replay and the keyframes taken as it was played, and plays on live with
// the player's inputs. Its recording keeps the inputs up to that tick and the player's after,
// marked with the tick taken over; the battle as it ended keeps its own copy in the replays
// directory.
#pragma once

#include <cstdint>

#include "replay/replay.h"
#include "world/terrain.h"

constexpr int TAKE_OVER_SECONDS = 10;

// The tick a battle with this header is taken over at: TAKE_OVER_SECONDS of its ticks before
// the tick it ended in, and 0 at the earliest; -1 while it has not ended.
int take_over_tick(const replay_header &h);

// Queues the take-over of the ended battle in play as long work (terrain progress through
// `progress`, which may be null; `now` in unix seconds names the new recording). When the work
// has run, the battle in play is the battle at the take-over tick, running, and `taken` (may
// be null) has been called; or, with one line on standard error, the battle could not be
// taken over and the ended battle stays as it was, as it does when the program ends first.
// False, with nothing queued, when the battle in play has no ended battle recorded.
bool queue_take_over(terrain_progress_fn progress, void *ctx, int64_t now, void (*taken)());
