// The battle being played, recorded from its first tick to two seconds of battle after its
// end, and saved in the player's replays directory when the battle screen is left, every 30
// seconds of battle, when the recording stops and when the program ends. A failed save is
// one line on standard error; play goes on.
#pragma once

#include <cstdint>
#include <string>

struct world;
struct input_set;
struct keyframe_series;
struct replay;

// Starts recording the battle of `w`, just built; `started_at` names its file (unix seconds).
void begin_battle_recording(const world *w, int64_t started_at);
// After each tick of the battle, with the inputs given to it (null: nothing held). Takes the
// battle's keyframes; queues a save (long work) when the tick ends a 30-second stretch or
// stops the recording.
void record_battle_tick(const world *w, const input_set *given);
// Queues save_battle_recording as long work, for the loop to run after the tick (once however
// often it is asked before it runs).
void save_battle_recording_soon();
// Writes the recording of the battle in play unless nothing was recorded since the last save.
// False when a save was due and failed (the line on standard error says why).
bool save_battle_recording();

// The recording of `w` so far, ready to write; false when `w` is not the battle recorded.
bool battle_recording_of(const world *w, replay &out);
// Goes on recording the battle of `w`, which stands after the last tick of `prefix` (a
// replay_prefix). `started_at` names a new copy of the battle in the replays directory, or
// `copy_name` is the battle's own copy to go on writing (empty: a new one). `keys` are the
// battle's keyframes (those later than the prefix are dropped).
void continue_battle_recording(const world *w, const replay &prefix, int64_t started_at,
                               const std::string &copy_name, const keyframe_series &keys);
// The keyframes taken as `w` was played, from tick 0; null when `w` is not the battle recorded.
const keyframe_series *battle_recording_keyframes(const world *w);
