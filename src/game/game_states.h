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
// The looping ambience of a battle (New Game and Continue Game); game_deinit stops it.
void start_game_ambience();

// Builds a world on already generated terrain: actors, pickups, bullets, effects, camera.
// New Game runs it right after generate_terrain; tests run it on terrain of their own.
// 0 when an allocation failed (the world keeps what was allocated; world_free releases it).
int populate_world(world *w);

// The caller sets `index` first. Places the actor on free floor, then gives it its starting kit.
void actor_init(actor *a, world *w, int sprite_base);
void player_init(actor *a, world *w);
void opponent_init(actor *a, world *w);
