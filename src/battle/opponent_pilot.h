// The player steered by the opponents' decision routine, from a random stream, a goal and a
// chase of its own: nothing of its reasoning is kept in the world, so the inputs it produces
// replay the battle without it. Headless battles, the attract replay and its playback use it.
#pragma once

#include "core/battle_rng.h"

struct actor;
struct input_set;
struct world;

struct opponent_pilot {
    battle_rng rng;
    float goal_x, goal_y;
    int goal_timer;
    int chasing;
};

// Ready for the battle of `seed`: its stream seeded from the seed's complement, no goal yet.
void opponent_pilot_start(opponent_pilot *p, unsigned seed);
// The inputs the player holds this tick, decided before the tick as a controller is polled
// before the logic runs. Leaves `inputs` as it is when the game is over or no opponent lives.
void opponent_pilot_decide(opponent_pilot *p, world *w, input_set *inputs);

// The opponent nearest to the player, lowest index on equal distances; null when none lives.
const actor *nearest_opponent(const world *w);
