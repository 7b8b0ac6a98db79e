// Battlefield generation: the noise, the map and the minimap.
#pragma once

struct noise_generator;
struct world;

// Told after each row of each pass (done < total), and at each pass's end (done == total).
using terrain_progress_fn = void (*)(int done, int total, void *context);

// Creates the map and the minimap and fills them from a height field of noise made for them,
// drawing from the world's stream; reports its progress to `progress` unless it is null. The
// noise lasts the generation only; `noise_used`, when not null, receives a copy of it.
void generate_terrain(world *w, terrain_progress_fn progress, void *context,
                      noise_generator *noise_used = nullptr);
