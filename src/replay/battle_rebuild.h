// A recorded battle rebuilt headless to be played on: the replay player steps it from its seed
// to a tick (no drawing, no sound), checking every checkpoint on the way. Taking a battle over
// and resuming a kept one both do this.
#pragma once

#include <string>

#include "replay/replay.h"
#include "world/terrain.h"

struct world;

// The world of `r` after `tick` ticks (0..its length), built with terrain progress through
// `progress` (may be null); the caller owns it. At the recording's length the world's checksum
// must also be the recorded final one. Null with `why` set when the battle cannot be rebuilt:
// no memory, or the game no longer agrees with the recording.
world *rebuild_recorded_battle(const replay &r, int tick, terrain_progress_fn progress, void *ctx,
                               std::string &why);
