// Battlefield generation: the noise, the map and the minimap.
#pragma once

struct world;

// Creates terrain_noise, the map and the minimap and fills them, with a progress bar.
void generate_terrain(world *w);
