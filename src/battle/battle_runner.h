// A battle without a screen: builds a seeded world and runs the game's own ticks with the
// player's inputs from a script or from the opponents' decision routine. For tests,
// benchmarks and soak runs.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "input/controller.h"

struct world;

// Who holds actor 0's inputs.
enum battle_pilot {
    PILOT_SCRIPT = 0,    // script(tick, inputs, context) fills the inputs; none: nothing held
    PILOT_OPPONENT = 1,  // decided like an opponent, hunting the nearest living opponent
};

// Fills the player's inputs for tick `tick` (0 for the first tick run); they start cleared.
using battle_script = void (*)(int tick, input_set *inputs, void *context);

struct battle {
    world *w;             // also current_world while the battle lasts; owned
    int tick;             // ticks run so far
    int last_state;       // what the last game_logic returned
    int pilot;            // a battle_pilot
    battle_script script;
    void *script_context;
    controller pad;       // stands in for both controllers while a tick runs
};

// srand(seed), then terrain, actors, pickups, bullets, effects and camera as New Game builds
// them (no sound, no music, no progress bar). Any world before is released. game_data must
// be loaded (pictures for bursts and drawing). Returns 0 when the world could not be built.
int battle_start(battle *b, unsigned seed, int pilot, battle_script script = nullptr,
                 void *script_context = nullptr);
// One game tick: the player's inputs, then game_logic. Returns game_logic's state id.
int battle_step(battle *b);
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
