// The battle's stream against the C library's rand(), which it must copy draw for draw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/battle_rng.h"

namespace {

#ifdef __GLIBC__
// Built with glibc alone, since the sequence compared is that library's; another C library may
// give different numbers from rand() for the same seed.
TEST(BattleRng, GivesTheSequenceOfRandForEverySeed)
{
    // 0 (taken as 1), small seeds, and seeds past 2^31 whose first word is negative.
    std::vector<unsigned> seeds = {0u,          1u,          2u,         5u,          77u,
                                   1234u,       2024u,       127773u,    2147483646u, 2147483647u,
                                   2147483648u, 3000000000u, 4294967295u};
    // Unsigned arithmetic wraps at 2^32, which scatters these seeds over the range: s = 0 gives
    // 12345, s = 1 gives 2654448106, already past 2^31.
    for (unsigned s = 0; s < 300; s++)
        seeds.push_back(s * 2654435761u + 12345u);
    for (unsigned seed : seeds) {
        srand(seed);
        battle_rng r;
        battle_rng_seed(&r, seed);
        for (int i = 0; i < 2000; i++) {
            const int expected = rand();
            ASSERT_EQ(battle_rng_next(&r), expected) << "seed " << seed << " draw " << i;
        }
    }
}
#endif

TEST(BattleRng, CopiesContinueAloneAndTheHashFollowsTheState)
{
    battle_rng a;
    battle_rng_seed(&a, 99);
    for (int i = 0; i < 40; i++)
        battle_rng_next(&a);
    // Plain assignment must carry the complete state. From here a runs one draw ahead, so the
    // hashes differ until b makes the same draw and catches up.
    battle_rng b = a;
    EXPECT_EQ(battle_rng_hash(&a), battle_rng_hash(&b));
    const int next = battle_rng_next(&a);
    EXPECT_NE(battle_rng_hash(&a), battle_rng_hash(&b));
    EXPECT_EQ(battle_rng_next(&b), next);
    EXPECT_EQ(battle_rng_hash(&a), battle_rng_hash(&b));

    battle_rng c;
    battle_rng_seed(&c, 100);
    EXPECT_NE(battle_rng_hash(&c), battle_rng_hash(&a));
    for (int i = 0; i < 1000; i++) {
        const int v = battle_rng_next(&c);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, BATTLE_RNG_MAX);
    }
}

}  // namespace
