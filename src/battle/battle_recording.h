// The battle being played, recorded from its first tick and saved in the player's replays
// directory when the battle screen is left, every 30 seconds of battle and when the program
// ends. A failed save is one line on standard error; play goes on.
#pragma once

#include <cstdint>

struct world;
struct input_set;
struct replay;

// Starts recording the battle of `w`, just built; `started_at` names its file (unix seconds).
void begin_battle_recording(const world *w, int64_t started_at);
// After each tick of the battle, with the inputs given to it (null: nothing held). Saves
// when the tick ends a 30-second stretch of battle.
void record_battle_tick(const world *w, const input_set *given);
// Writes the recording of current_world unless nothing was recorded since the last save.
void save_battle_recording();
// The recording of current_world up to its last tick, for watching it back while the battle
// waits. False when current_world is not being recorded.
bool battle_recording_so_far(replay *out);
