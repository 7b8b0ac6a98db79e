// The New Game and Continue Game screens: the battle's states joined with its drawing.
#pragma once

#include <allegro.h>

#include "core/state.h"

void new_game_state(state *s);
void continue_game_state(state *s);
// The battle's frame: the designed picture (draw_game), then what helps the player over it,
// each behind its own switch in the settings: the hit marks, the end figures, the controls
// card. With the three switched off it is draw_game's frame, pixel for pixel.
void draw_battle_screen(BITMAP *target);
