// game.dat as the game uses it: loaded and checked, or given (tests, benchmarks, headless
// runs), with the two fonts the game draws its text in.
#pragma once

#include <allegro.h>

// Makes `data` the game's data (game_data) and its two fonts the game's small_font and
// large_font; null clears all three. Does not take ownership.
void use_game_data(DATAFILE *data);
// Loads and checks game.dat beside the executable and uses it: 0, or ERROR_NO_DATA (nothing
// in use then).
int load_game_data();
// Releases the loaded game.dat; nothing is in use afterwards.
void unload_game_data();
// Checks that a loaded data file holds every object the game uses, of the right kind.
bool game_data_is_complete(const DATAFILE *data);
