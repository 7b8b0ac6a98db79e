// The drifting star background: four transparent layers tiled over the whole target.
#pragma once

#include <allegro.h>

struct star_layer {
    float x, y;       // offset of the tiling in target pixels, never wrapped
    float vx, vy;     // change per logic tick
    BITMAP *picture;  // owned; stars in colour index + 1, 0 transparent
};

constexpr int STAR_LAYER_COUNT = 4;
extern star_layer star_layers[STAR_LAYER_COUNT];

// (Re)builds the layers from the star pattern of the loaded game.dat.
void build_star_layers();
void step_star_layers();
// Clears the target to colour 0 and draws layers 3..0 over it.
void draw_background(BITMAP *target);
void release_star_layers();
