// Recording a battle as it is played: one byte of held inputs per tick and a checkpoint per
// block of ticks, the header filled on demand so the battle can be saved at any moment.
// Costs one byte per tick and one checksum per 100 ticks.
#pragma once

#include <cstdint>

#include "core/input_set.h"
#include "replay/replay.h"

struct world;

struct replay_recorder {
    replay rec;           // header, inputs and the checkpoints of the blocks completed so far
    bool active = false;  // a battle is being recorded
    replay full;          // the whole record once finished, or at the longest a replay may hold
};

// Starts recording the battle of `w`, a world just built and not yet stepped. `pilot` says
// who steers the player (with the opponents' routine no inputs are kept). `data_hash` is that
// of the game.dat in use (0 for the stand-in data); the build id is this program's.
void replay_recorder_begin(replay_recorder *r, const world *w, replay_pilot pilot,
                           uint32_t logic_framerate, uint64_t data_hash);
// Goes on recording a battle from a record of its first ticks (replay_prefix: the blocks it
// completes, no more), whose world stands after its last tick: a battle taken over from its
// replay, or one resumed after a restart. The prefix must be shorter than the longest a
// replay may hold. This program's build id and `data_hash` are noted.
void replay_recorder_continue(replay_recorder *r, const replay &prefix, uint64_t data_hash);
// After each battle_tick of the recorded world, with the input given to it (null: nothing
// held). Notes the end of the game the first tick it is over, and takes the checkpoint when
// the tick closes a block. Nothing while not active. Never fails: a battle longer than a
// replay may hold simply stops being recorded at that length.
void replay_recorder_tick(replay_recorder *r, const world *w, const input_set *given);
// Stops recording where the record stands: `w` is the recorded world after the last recorded
// tick, and the battle may play on unrecorded. Nothing while not active.
void replay_recorder_finish(replay_recorder *r, const world *w);
// Notes that the last tick ran at `percent` of real time: the header keeps the slowest game
// speed the battle was played at (a value outside 1..REPLAY_FULL_SPEED is not noted).
void replay_recorder_note_speed(replay_recorder *r, int percent);
// The replay so far, ready for save_replay: the header filled (tick count, end tick, result,
// kills, opponents outlasted, final checksum, `recorded_at`) and the last short block's
// checkpoint taken from `w`, which must be the recorded world as it stands after its last
// recorded tick.
replay replay_recorder_replay(const replay_recorder *r, const world *w, int64_t recorded_at);
// True once a battle has been begun and not cleared, recording or full.
inline bool replay_recorder_has_battle(const replay_recorder *r)
{
    return r->active || r->full.header.tick_count != 0;
}
// Forgets the battle: inactive, nothing held.
void replay_recorder_clear(replay_recorder *r);
