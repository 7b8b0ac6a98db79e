// The battle's figures under the end box: time survived, kills, shots and hit rate, damage,
// and a line naming the end box's own keys.
#pragma once

#include <allegro.h>

struct world;

// The two lines of figures as shown, into buffers of `size` bytes each.
void end_figure_lines(const world *w, int framerate, char *first, char *second, int size);
// The end box's keys: W watches the battle's last seconds, T takes it over before its end.
constexpr const char *END_BOX_KEYS = "W: watch the last 15 s   T: try again";
// Draws the figures and the keys in a box under the end box, once the game is over (nothing
// before).
void draw_end_figures(BITMAP *target, const world *w, int framerate);
