// Building a world on generated terrain and releasing the world in progress.
#pragma once

#include "core/opponent_count.h"
#include "world/terrain.h"
#include "world/world.h"

// Builds a world on already generated terrain: the player and `opponents` opponents (1 to
// MAX_OPPONENTS; anything else is the designed 64), pickups, bullets, effects, camera.
// New Game runs it right after generate_terrain; tests run it on terrain of their own.
// 0 when an allocation failed (the world keeps what was allocated; battle_world_destroy
// releases it).
int populate_world(world *w, int opponents = DEFAULT_OPPONENTS);

// The caller sets `index` first. Places the actor on free floor, then gives it its starting kit.
void actor_init(actor *a, world *w, int sprite_base);
void player_init(actor *a, world *w);
void opponent_init(actor *a, world *w);
// What a battle takes from the program when it is built, fixed in its world for its life.
struct battle_setup {
    int tick_rate;         // ticks per second: the settings' for a new battle, a replay's own
    const DATAFILE *data;  // game.dat or stand-in data: the pictures the rules read are copied
};

// The world of a battle from its seed: the set-up fixed in it, the stream seeded, terrain
// (reporting to `progress` when not null), the player and `opponents` opponents, pickups,
// bullets, effects and camera. Null without memory or when a picture the rules read is
// missing from the data.
world *battle_world_create(unsigned seed, int opponents, const battle_setup &setup,
                           terrain_progress_fn progress, void *context);
// Releases the world and everything it owns (its terrain noise and pictures too); null is
// ignored.
void battle_world_destroy(world *w);
