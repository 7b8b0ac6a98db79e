// Battlefield generation: the noise, the map and the minimap.
#pragma once

struct world;

// Told after each row of each pass (done < total), and at each pass's end (done == total).
using terrain_progress_fn = void (*)(int done, int total, void *context);

// Creates the world's noise generator, the map and the minimap and fills them, drawing from the
// world's stream; reports its progress to `progress` unless it is null.
void generate_terrain(world *w, terrain_progress_fn progress, void *context);
