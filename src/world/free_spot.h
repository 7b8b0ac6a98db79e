// Placement on free floor: random tries away from living actors, and a deterministic
// fallback for a first placement when the random tries all fail.
#pragma once

struct world;

// Every spot keeps this many pixels from the map's border.
constexpr int FREE_SPOT_MARGIN = 4;

// A random floor pixel at least sqrt(min_dist2) from every living actor; outputs unchanged
// after 1000 failed attempts. Returns 1 when a spot was found.
int find_free_spot(world *w, float *out_x, float *out_y, int min_dist2);
// For a first placement after find_free_spot failed: the first floor pixel in row order at
// least 4 px from the border and sqrt(min_dist2) from every living actor, else the floor
// pixel farthest from them. Draws no random numbers. 0 when the map has no such floor.
int find_fallback_spot(const world *w, float *out_x, float *out_y, int min_dist2);
