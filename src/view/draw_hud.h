// What lies over the battle view: minimap, head-up panel with its nine slots, end box.
#pragma once

#include <allegro.h>

struct world;

void draw_minimap(BITMAP *target, const world *w);
void draw_hud(BITMAP *target, const world *w);
void draw_end_box(BITMAP *target, const world *w);
