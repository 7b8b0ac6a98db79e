// A battle that was paused when the program ended, kept as `paused.kreplay` in the replays
// directory until a later run resumes it through Continue Game or replaces it with a New
// Game. One such file per directory: of two programs ending with a battle paused, the later
// one's is kept (the other battle stays in the Replays list as its own copy).
#pragma once

#include <string>

#include "replay/replay.h"

// The kept file's path for the settings file at config_path.
std::string paused_replay_path();

// True when a kept battle is there whose header this game can go on from (the player's own
// inputs, this game's rules and tick rate) and this run has not resumed or replaced that very
// battle. A file that cannot be used is named once on standard error and never offered.
bool paused_replay_waiting();

// Why a kept battle with this header cannot go on in this game (another pilot, another tick
// rate, no room left to record); empty when it can.
std::string paused_replay_refusal(const replay_header &h);

// Takes the kept file for resuming, moved out of the way under a name of this process's own
// so that it is resumed only once even with two programs running. 0 and the path it now has
// in `claimed` (the caller removes it), or an errno value: ENOENT when it is gone (another
// program took it first), EACCES in a read-only replays directory (nothing is moved there: read
// the kept file where it is). A claim whose program ended is undone at the next start.
int claim_paused_replay(std::string &claimed);

// At start: a kept battle claimed by a program that ended before its resume was done (a crash
// during the rebuild) is put back as the kept file, so it is offered again; when a later
// program kept another battle since, the claimed one is removed (its own copy stays listed).
void undo_stale_paused_claims();

// This run started a battle of its own or resumed the kept one: the battle last offered by
// paused_replay_waiting is never offered again, and its file is removed when it is still
// there (a New Game replaces it). Nothing when none was offered.
void settle_paused_replay();

// Writes `bytes`, a replay, as the kept file in one step, making the directory if needed.
// Returns 0 or an errno value.
int keep_paused_replay(const std::string &bytes);
