// Start-up and shut-down of the whole program, each in its fixed order.
#pragma once

#include <string>

// Finds where the game's files are and, for an installed game, makes the player's directories
// and takes over an earlier install's. Screenshots go to the current directory when it can
// be written, else (installed) to the player's data directory, which then becomes the
// current one: the directory started in is returned for that case, empty otherwise.
std::string place_player_files();

// 0 on success, else the start-up error code that was reported. The program starts in the
// state with id `first_state_id`.
int startup(int first_state_id);
void shutdown();
