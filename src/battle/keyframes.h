// Keyframes of a battle: everything of its world that the battle changes (the terrain never
// does), taken every so many ticks as it is played or replayed, so that any tick can be
// reached from the nearest one before it. A series spans the whole battle in bounded memory:
// when it holds its cap, the spacing doubles and every other keyframe goes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "battle/opponent_pilot.h"
#include "world/world.h"

struct battle_keyframe {
    int tick;  // ticks run when it was taken
    std::vector<actor> actors;
    std::vector<pickup> pickups;
    std::vector<bullet> bullets;                 // the live ones
    std::vector<std::vector<particle>> effects;  // the live ones
    float camera[2];
    int alive_count;
    int game_over;
    battle_rng rng;
    battle_figures figures;
    opponent_pilot pilot;  // the replay's own pilot, for a battle the opponents' routine played
};

// Ten seconds of battle between keyframes at first.
constexpr int KEYFRAME_SECONDS = 10;
// At most this many (about 14 KiB each in a normal battle): a 3-hour battle keeps one every
// 40 s, a day-long one every 320 s.
constexpr size_t KEYFRAME_CAP = 512;

// Keyframes are never changed once taken: a series copied to another player shares them.
struct keyframe_series {
    int every = 1;  // ticks between keyframes: a multiple of them
    size_t cap = KEYFRAME_CAP;
    std::vector<std::shared_ptr<const battle_keyframe>> frames;  // in tick order from tick 0
};

// Empty, with a keyframe due every `every` ticks (at least 1) and at most `cap` kept.
void keyframes_start(keyframe_series *s, int every, size_t cap = KEYFRAME_CAP);
// True when the series wants a keyframe of tick `tick`: a multiple of its spacing beyond its last.
bool keyframe_due(const keyframe_series &s, int tick);
// Adds `k`, later than the last; at the cap the spacing doubles and the keyframes off it go.
void keyframes_add(keyframe_series *s, std::shared_ptr<const battle_keyframe> k);
// Drops the keyframes later than `tick`: the battle after it was replaced.
void keyframes_cut(keyframe_series *s, int tick);
// The latest keyframe at or before `tick`; null when there is none.
const battle_keyframe *keyframe_at_or_before(const keyframe_series &s, int tick);
// Bytes the series holds (for the figures of long battles).
size_t keyframes_bytes(const keyframe_series &s);

// The keyframe of `w` after `tick` ticks, with the pilot's state; null without memory.
std::shared_ptr<const battle_keyframe> take_keyframe(const world *w, int tick,
                                                     const opponent_pilot &pilot);
// Puts `k` back into `w`, a world of the same battle. The world's events are cleared. False
// when memory for the effects' particles ran out (the world is then left without them), or,
// with the world untouched, when `k` holds more than the world's tables do.
bool restore_keyframe(world *w, const battle_keyframe &k);

// The keyframes of `s` from tick `from_tick` on, as bytes that this build alone reads back
// (the records as laid out in memory, their sizes checked on reading).
std::string keyframes_to_bytes(const keyframe_series &s, int from_tick);
// The keyframes written by keyframes_to_bytes, with the series' spacing and cap. False, with
// `out` empty, for bytes of another build or cut short.
bool keyframes_from_bytes(const std::string &bytes, keyframe_series &out);
