// The replay room's door for choosing a replay: the orders the Replays list shows and which
// recorded battle the replay screen plays next.
#pragma once

#include "replay/internal/replay_choice.h"
#include "replay/internal/replay_order.h"
#include "replay/replay_dir.h"
