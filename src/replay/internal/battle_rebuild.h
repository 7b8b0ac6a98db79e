// A recorded battle rebuilt headless to be played on: the replay player steps it (no drawing,
// no sound) from its seed, or from a keyframe taken as the battle was played, to a tick,
// checking every checkpoint on the way. Taking a battle over and resuming a kept one both do
// this, in slices between the loop's ticks, and make its world the battle in play.
#pragma once

#include <string>

#include "replay/replay.h"
#include "world/terrain.h"

struct keyframe_series;
struct world;
struct battle_rebuild;  // owns its replay player

// Starts rebuilding the world of `r` after `tick` ticks (0..its length), its terrain built
// now with progress through `progress` (may be null); `known` (may be null) are keyframes
// taken as this battle was played. Null with `why` set when there is no memory for it.
battle_rebuild *battle_rebuild_begin(const replay &r, int tick, const keyframe_series *known,
                                     terrain_progress_fn progress, void *ctx, std::string &why);
// Runs at most `ticks` more of it; true once it stands at the tick or cannot go on.
bool battle_rebuild_step(battle_rebuild *b, int ticks);
// How far it has got, 0..1.
double battle_rebuild_progress(const battle_rebuild *b);
// Ends the rebuild (b is freed): the world at the tick, the caller's, with the battle's
// keyframes up to there in `keys` (may be null). At the recording's length the world's
// checksum must also be the recorded final one. Null with `why` set when the game no longer
// agrees with the recording, or the rebuild was ended before it stood at the tick.
world *battle_rebuild_end(battle_rebuild *b, keyframe_series *keys, std::string &why);
// Gives up a rebuild (null is ignored).
void battle_rebuild_drop(battle_rebuild *b);
