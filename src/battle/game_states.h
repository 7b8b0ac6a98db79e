// The New Game and Continue Game states' operations: entry, exit and one game tick.
// Their state records, which add the battle's drawing, are filled by shell/game_screens.
#pragma once

// Releases any world before, then builds and starts a new one; without memory there is no
// world and game_logic returns to the main menu.
void new_game_init();
void continue_game_init();
void game_deinit();
int game_logic();
// The looping ambience of a battle (New Game and Continue Game); game_deinit stops it.
void start_game_ambience();

