// The New Game and Continue Game screens: the battle's states joined with its drawing.
#pragma once

#include "core/state.h"

void new_game_state(state *s);
void continue_game_state(state *s);
