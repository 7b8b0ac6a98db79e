// The update shared by player and opponents: turn, walk, switch, fire, collect.
#pragma once

struct world;
struct actor;
struct input_set;

void actor_update(actor *a, const input_set *input, world *w);
// First other living actor closer than 10 px, or -1.
int find_touching_actor(const actor *a, const world *w);
int next_weapon(const actor *a);
int best_weapon(const actor *a);
