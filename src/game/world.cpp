// The globals of the battle in progress.
#include "game/world.h"

#include "shell/state.h"

world *current_world = nullptr;
noise_generator *terrain_noise = nullptr;
int game_running = 0;
int game_state_id = STATE_NEW_GAME;
