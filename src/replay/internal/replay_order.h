// The orders the Replays list can show: newest first (as listed), longest survived first,
// most kills first.
#pragma once

#include <cstdint>
#include <vector>

#include "replay/replay_dir.h"

enum class replay_order { newest = 0, survived = 1, kills = 2 };
constexpr int REPLAY_ORDER_COUNT = 3;

// The next order of the cycle newest, survived, kills, newest.
replay_order next_replay_order(replay_order o);

// Sorts a list as list_replays gives it. Newest: list_replays' order. Survived and kills: the
// playable battles first, highest first (time compared in seconds, whatever each battle's tick
// rate), ties newest first; the files that cannot be played after them in list_replays' order.
void sort_replays(std::vector<replay_entry> &entries, replay_order o);
