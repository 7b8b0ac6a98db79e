// A recorded battle in memory: the header's facts, one byte of held inputs per tick and a
// checkpoint per block of ticks. replay_file.h reads and writes it; replay_dir.h files it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/rules_version.h"
#include "core/opponent_count.h"

constexpr int REPLAY_TICKS_PER_BLOCK = 100;
// Inputs in bit order: left, right, up, down, strafe left, strafe right, button A, button B.
constexpr int REPLAY_INPUT_COUNT = 8;
constexpr int REPLAY_BUILD_ID_SIZE = 64;          // bytes the build id takes in the file
constexpr int REPLAY_MAX_SECONDS = 24 * 60 * 60;  // the longest battle a replay may hold
constexpr int32_t REPLAY_NO_END_TICK = -1;        // end_tick of a battle still running
constexpr uint32_t REPLAY_FULL_SPEED = 100;       // game_speed of a battle at normal speed
constexpr int32_t REPLAY_NOT_TAKEN_OVER = -1;     // taken_over_at of a battle played straight
constexpr int32_t REPLAY_NOT_FALLEN = -1;         // outlasted while the player stands

// Who steered the player: its recorded inputs, or the opponents' routine (nothing stored).
enum class replay_pilot : uint8_t { player = 0, opponents = 1 };
enum class replay_result : uint8_t { running = 0, lost = 1, won = 2 };

struct replay_header {
    uint32_t rules_version = REPLAY_RULES_VERSION;
    std::string build_id;    // printable ASCII, at most REPLAY_BUILD_ID_SIZE characters
    uint64_t data_hash = 0;  // of game.dat
    uint32_t seed = 0;
    replay_pilot pilot = replay_pilot::player;
    uint32_t logic_framerate = 100;         // 1..MAX_LOGIC_FRAMERATE ticks per second
    uint32_t tick_count = 0;                // ticks recorded, numbered from 0
    int32_t end_tick = REPLAY_NO_END_TICK;  // the tick the battle ended in, below tick_count
    replay_result result = replay_result::running;  // running exactly when end_tick is none
    uint32_t kills = 0;
    int64_t recorded_at = 0;      // unix seconds; shown to the player, never read by the battle
    uint64_t final_checksum = 0;  // after the last recorded tick
    // The player's game speed: the tick clock ran at this percentage of real time. It never
    // changes the battle (the ticks are the same); a list shows which battles were slowed.
    uint32_t game_speed = REPLAY_FULL_SPEED;  // 1..REPLAY_FULL_SPEED
    // The first tick whose inputs the player gave after taking the battle over from its
    // replay, the latest take-over of a try taken over again (the ticks before it were played
    // straight or by an earlier try); REPLAY_NOT_TAKEN_OVER for a battle played straight
    // through. 0..tick_count.
    int32_t taken_over_at = REPLAY_NOT_TAKEN_OVER;
    // The opponents the battle was fought against: one of opponent_counts.
    uint32_t opponents = DEFAULT_OPPONENTS;
    // Opponents dead when the player fell, 0..opponents; REPLAY_NOT_FALLEN while the player
    // stands (and in a file of a format before 3, which does not say).
    int32_t outlasted = REPLAY_NOT_FALLEN;
};

struct replay {
    replay_header header;
    // Byte t holds the inputs held in tick t (pack_inputs); empty with the opponents' routine.
    std::vector<uint8_t> inputs;
    // Entry b is taken after the last tick of block b (ticks 100b to 100b+99, or fewer in
    // the last block): replay_block_count(tick_count) of them.
    std::vector<uint64_t> checkpoints;
};

// One byte from the held flags in the order above: bit i is set when held[i] is non-zero.
uint8_t pack_inputs(const int held[REPLAY_INPUT_COUNT]);
// held[i] becomes 1 or 0 from bit i.
void unpack_inputs(uint8_t byte, int held[REPLAY_INPUT_COUNT]);

// The first `ticks` ticks of `r` (at most its length) as a recording still being made: the
// inputs and the checkpoints of the blocks they complete; the end kept only when it lies
// within them; kills, the opponents outlasted and the final checksum left for the recorder to
// fill.
replay replay_prefix(const replay &r, uint32_t ticks);

// The ticks the player lived through: up to the tick the battle ended in, else every tick
// recorded (a battle left running).
int64_t replay_survived_ticks(const replay_header &h);
// -1, 0 or 1 as `a`'s time survived is shorter than, the same as or longer than `b`'s, in
// seconds whatever each battle's tick rate.
int compare_survived(const replay_header &a, const replay_header &b);

// Blocks that hold `ticks` ticks: the last one may be short.
uint32_t replay_block_count(uint32_t ticks);
// The most ticks a replay at `logic_framerate` may hold: REPLAY_MAX_SECONDS of battle.
uint64_t replay_max_ticks(uint32_t logic_framerate);
