// The battle's figures under the end box: time survived, kills, shots and hit rate, damage.
#pragma once

#include <allegro.h>

struct world;

// The two lines of figures as shown, into buffers of `size` bytes each.
void end_figure_lines(const world *w, int framerate, char *first, char *second, int size);
// Draws them in a box under the end box, once the game is over (nothing before).
void draw_end_figures(BITMAP *target, const world *w, int framerate);
