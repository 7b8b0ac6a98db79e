// The battle's own random stream: the additive feedback generator of the GNU C library's
// rand(), written out so that a seed gives the same battle on any C library, and so that a
// battle's draws are not shared with the menus.
#pragma once

#include <cstdint>

constexpr int BATTLE_RNG_MAX = 2147483647;
constexpr int BATTLE_RNG_WORDS = 31;

// A plain record: copying it copies the stream's position.
struct battle_rng {
    uint32_t word[BATTLE_RNG_WORDS];
    int front;  // the word that takes the sum
    int rear;   // the word added to it
};

// seed 0 is taken as 1, as srand does.
void battle_rng_seed(battle_rng *r, unsigned seed);
// The next value, 0..BATTLE_RNG_MAX: srand(seed) followed by rand() calls, draw for draw.
int battle_rng_next(battle_rng *r);
// FNV-1a over the whole state: equal hashes mean (all but surely) equal futures.
uint64_t battle_rng_hash(const battle_rng *r);
