// The ways into the battle in play (battle_session.h), one for each path to the battle screen:
// a New Game, the menu's Continue Game and the return from the watch of the battle's end. A
// take-over (battle_takeover.h) and the resume of a kept battle (paused_battle.h) are the
// others; the menu's Continue Game leads to the latter.
#pragma once

#include <cstdint>

#include "world/terrain.h"

struct battle_setup;

// New Game: releases the battle in play and builds one from `seed` with `opponents` and
// `setup` (terrain progress through `progress`, which may be null), running, recorded from its
// first tick (`now` in unix seconds names its copy). False when it cannot be built (no memory,
// a picture missing from the data): there is then no battle.
bool start_new_battle(unsigned seed, int opponents, const battle_setup &setup,
                      terrain_progress_fn progress, void *ctx, int64_t now);
// The battle screen is left for the watch of the ended battle in play.
void leave_battle_for_watch();
// Back from the watch of its end: the battle in play as it was left, on its end box. A kept
// battle is never resumed here, whatever another running program has kept meanwhile.
void return_from_watch();
// The menu's Continue Game: the battle in play while it runs, else the kept battle, whose
// rebuild is queued as long work (paused_battle.h) with `then` called once it has run. False
// when nothing was queued: the battle in play, or none, is what there is to play.
bool continue_from_menu(terrain_progress_fn progress, void *ctx, void (*then)());
