// A battle without a screen: builds a seeded world as New Game does and runs the rules'
// ticks with the player's inputs from a script or from the opponents' decision routine.
// For tests, benchmarks and soak runs.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "battle/opponent_pilot.h"
#include "core/battle_rng.h"
#include "core/opponent_count.h"
#include "core/input_set.h"

struct world;

// Who holds actor 0's inputs.
enum battle_pilot {
    PILOT_SCRIPT = 0,  // script(tick, inputs, context) fills the inputs; none: nothing held
    // Decided like an opponent, hunting the nearest living opponent, from a random stream and
    // a goal of its own: the inputs it produces replay the battle without it.
    PILOT_OPPONENT = 1,
    // The same routine drawing from the battle's stream between the ticks and keeping its
    // goal in the player's record, as headless battles were driven before the battle had a
    // stream of its own. Pinned results, soak, the survival figure and the benchmarks keep
    // it, so their numbers stay comparable.
    PILOT_OPPONENT_SHARED_STREAM = 2,
};

// Fills the player's inputs for tick `tick` (0 for the first tick run); they start cleared.
using battle_script = void (*)(int tick, input_set *inputs, void *context);

struct battle {
    world *w;   // owned
    int tick;   // ticks run so far
    int pilot;  // a battle_pilot
    battle_script script;
    void *script_context;
    input_set input;  // the player's inputs of the last tick
    // PILOT_OPPONENT's own stream and reasoning (an opponent's goal and chase), kept out of
    // the world so that the inputs alone replay the battle.
    opponent_pilot own_pilot;
};

// The world New Game would build from `seed` and `opponents` (no sound, no music, no progress
// bar), at the settings' tick rate with copies of game_data's pictures, which must be loaded.
// The battle in play is not touched. Returns 0 when the world could not be built.
int battle_start(battle *b, unsigned seed, int pilot, battle_script script = nullptr,
                 void *script_context = nullptr, int opponents = DEFAULT_OPPONENTS);
// One tick: the player's inputs (none once the game is over), then the rules' tick. The
// tick's events are left in the world, unplayed.
void battle_step(battle *b);
// Runs `ticks` ticks (stops early never: a finished game keeps running as in the game).
void battle_run(battle *b, int ticks);
// Releases the world.
void battle_end(battle *b);

// FNV-1a over the exact bits of everything that moves: actors, pickups, live bullets, live
// effects and their particles, camera, counts and the game's result.
uint64_t world_checksum(const world *w);

// game.dat from `path`, or plain stand-in pictures, samples and Allegro's font when it
// cannot be loaded: enough for headless battles and drawing. Free with battle_free_data.
DATAFILE *battle_load_data(const char *path);
void battle_free_data(DATAFILE *data);
