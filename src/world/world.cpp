// The globals of the battle in progress.
#include "world/world.h"

#include "core/state.h"

world *current_world = nullptr;
int game_running = 0;
int game_state_id = STATE_NEW_GAME;
