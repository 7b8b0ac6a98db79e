// What lies over the battle view: minimap, head-up panel with its nine slots, end box.
#pragma once

#include <allegro.h>

struct world;

// The kill counter's slot in the head-up panel: its frame's columns (the panel's rows below
// the view).
constexpr int HUD_SCORE_SLOT_LEFT = 288;
constexpr int HUD_SLOT_FRAME_LEFT = 1, HUD_SLOT_FRAME_RIGHT = 30;  // from a slot's left edge

void draw_minimap(BITMAP *target, const world *w);
void draw_hud(BITMAP *target, const world *w);
void draw_end_box(BITMAP *target, const world *w);
