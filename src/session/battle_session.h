// The battle in play: the one battle the battle screen ticks and draws, the menu continues and
// the watch of its end comes back to, with its recording. One record a program, owned by this
// room: the rest of the game reads it through battle_in_play() and changes it only through the
// room's ways in (ways_in.h, paused_battle.h, battle_takeover.h) and its recording
// (battle_recording.h).
#pragma once

#include <cstdint>
#include <string>

#include "battle/keyframes.h"
#include "core/state.h"
#include "replay/replays.h"

struct world;

// The recording of the battle in play (battle_recording.h keeps it).
struct session_recording {
    replay_recorder recorder;
    const world *recorded = nullptr;  // the battle the recorder follows
    int64_t recorded_at = 0;          // unix seconds: names the battle's own copy
    std::string copy_name;            // the battle's own copy, once saved; empty before
    uint32_t saved_ticks = 0;         // ticks in the file written last
    int reported_error = 0;           // the errno value of the failed save said last; 0 after one
    keyframe_series keyframes;        // of the recorded battle, taken as it is played
    bool save_queued = false;         // a save waits for the loop, after the tick
};

struct battle_session {
    world *w = nullptr;                 // the battle in play, owned; null when there is none
    bool running = false;               // it goes on: false on its end box and without a battle
    int screen_state = STATE_NEW_GAME;  // the battle screen's state id while it is played
    bool watching_end = false;          // left for the watch of its end, which comes back to it
    session_recording recording;
};

// The battle in play, or null: before the first battle, after a New Game without memory and
// after a kept battle failed to resume.
const world *battle_in_play();
// True while the battle in play goes on; false on its end box and without one.
bool battle_in_play_running();

// A battle rebuilt from a recording (a take-over, a resumed kept battle) becomes the battle in
// play, running; the one before is released. Its recording is the caller's to go on with.
void play_rebuilt_battle(world *w);
// Releases the battle in play: at the end of the program, once its recording is saved and
// kept, and before a New Game.
void end_battle_session();

// The record itself, for this room's own files.
battle_session &session_record();
