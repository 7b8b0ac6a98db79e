// The New Game and Continue Game states and the life of the world.
#pragma once

#include "shell/state.h"

struct world;
struct actor;

void new_game_state(state *s);
void continue_game_state(state *s);

void new_game_init();
void continue_game_init();
void game_deinit();
int game_logic();
void world_free();

// Builds a world on already generated terrain: actors, pickups, bullets, effects, camera.
// New Game runs it right after generate_terrain; tests run it on terrain of their own.
void populate_world(world *w);

void actor_init(actor *a, world *w, int sprite_base);
void player_init(actor *a, world *w);
void opponent_init(actor *a, world *w);
