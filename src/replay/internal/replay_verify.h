// A replay played through to its end without a screen: does the game still agree with it?
#pragma once

#include <string>

#include "replay/replay.h"

struct replay_verdict {
    bool created = false;  // false: the battle could not be built (`why` says why)
    std::string why;
    int ticks = 0;             // ticks played
    int desync_tick = -1;      // ticks run when a checkpoint, the final checksum or a claim of the
                               // header differed
    std::string disagreement;  // the header's claim the play contradicted, with both values
    int end_tick = -1;         // the tick the game ended in, as played; -1 still running
    int result = 0;            // a game_result, as played
    int kills = 0;             // the player's kills, as played
};

// Plays every tick of `r` in a world built at the replay's rate with game_data's pictures
// (which must be loaded), and compares each checkpoint, the final checksum and the header's
// claims (end tick, take-over tick, result, kills) with the play.
replay_verdict verify_replay(const replay &r);

// M:SS of the ticks elapsed at `logic_framerate` (seconds truncated).
std::string battle_time(int ticks, int logic_framerate);
