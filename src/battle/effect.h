// Particle bursts made from a picture: every pixel flies off for one second.
#pragma once

#include <allegro.h>

#include "world/world.h"

struct battle_rng;

// Fills the effect from an 8-bit picture placed with its top-left pixel at (x0, y0); every
// particle lives `life` ticks. Each particle draws its direction, then its speed, from `rng`.
// Returns 0 when the particle block could not be allocated (then count is 0).
int spawn_effect(effect *e, BITMAP *picture, int x0, int y0, battle_rng *rng, int life);
// Moves every living particle; 1 when the effect is finished.
int update_effect(effect *e);
void free_effect(effect *e);

// Bursts the world's copy of data-file picture `object` (one the rules read) into the world's
// next effect slot for one second of its ticks and counts it; 0 when the table is full or
// the particle block could not be allocated.
int add_effect(world *w, int object, int x0, int y0);
