// Battlefield generation and placement of actors and pickups on free floor.
#pragma once

struct world;

// Creates terrain_noise, the map and the minimap and fills them, with a progress bar.
void generate_terrain(world *w);
// A random floor pixel at least sqrt(min_dist2) from every living actor; outputs unchanged
// after 1000 failed attempts. Returns 1 when a spot was found.
int find_free_spot(world *w, float *out_x, float *out_y, int min_dist2);
