// The version of the battle's rules. Every pinned battle checksum belongs to it: a change that
// alters how a battle plays out (and so a pinned checksum) raises it, and replays recorded
// under another rules version are refused rather than shown going astray.
#pragma once

#include <cstdint>

constexpr uint32_t REPLAY_RULES_VERSION = 1;
