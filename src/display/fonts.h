// The game's two fonts, set from game.dat by use_game_data (display/game_data.h).
#pragma once

#include <allegro.h>

extern FONT *small_font;  // of game.dat while it is in use (use_game_data), else null
extern FONT *large_font;
