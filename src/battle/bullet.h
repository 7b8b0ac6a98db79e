// Shots in flight: spawning at the muzzle, flight, hits and explosions.
#pragma once

#include "world/world.h"

// Resets a slot to the empty state (kind, owner, life and sprite -1, the rest 0).
void clear_bullet(bullet *b);
// Fills the slot for a shot of `kind` by actor `owner`; the caller counts it.
void spawn_bullet(bullet *slot, int kind, world *w, int owner);
// One tick; 1 when the bullet is finished and must be removed.
int update_bullet(bullet *b, world *w);
// Lowest index of a living actor closer than 8 px, or -1.
int find_hit_actor(const bullet *b, const world *w);
