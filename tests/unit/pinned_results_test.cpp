// Exact results pinned across speed work: battle checksums, a seed's battlefield and drawn
// frames. The values were recorded from the plain per-pixel code before any of it was made
// faster (terrain_test checks that code against an independent reference); a change here
// means an optimisation changed what the game does.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "battle/battle_runner.h"
#include "battle/rules_version.h"
#include "core/angles.h"
#include "core/data_objects.h"
#include "core/settings.h"
#include "display/graphics.h"
#include "display/stars.h"
#include "view/game_draw.h"
#include "world/noise.h"
#include "world/terrain.h"
#include "world/world.h"

#include "battle_fixture.h"

namespace {

uint64_t fnv1a(uint64_t h, const unsigned char *p, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

constexpr uint64_t FNV_START = 1469598103934665603ull;

uint64_t bitmap_hash(uint64_t h, const BITMAP *b)
{
    for (int y = 0; y < b->h; y++)
        h = fnv1a(h, b->line[y], static_cast<size_t>(b->w));
    return h;
}

class Pinned : public battle_data_test<> {
protected:
    void SetUp() override
    {
        battle_data_test::SetUp();
        srand(5);  // the star layers' drift comes from rand
        build_star_layers();
    }
    void TearDown() override
    {
        release_star_layers();
        battle_data_test::TearDown();
    }
};

TEST_F(Pinned, BattleChecksums)
{
    struct run {
        unsigned seed;
        int pilot;
        int ticks;
        uint64_t checksum;
    };
    const run runs[] = {
        {1234, PILOT_SCRIPT, 3000, 0x9854890ef803b934ull},
        {77, PILOT_OPPONENT_SHARED_STREAM, 6000, 0xb4ef0a5ea323bc93ull},
        {2024, PILOT_OPPONENT_SHARED_STREAM, 2500, 0xac357d2203ab1cecull},
    };
    // These values belong to one version of the rules: a change to them raises it.
    ASSERT_EQ(REPLAY_RULES_VERSION, 1u) << "new rules: pin the checksums they give";
    for (const run &r : runs) {
        battle b;
        ASSERT_EQ(battle_start(&b, r.seed, r.pilot, r.pilot == PILOT_SCRIPT ? patrol : nullptr), 1);
        battle_run(&b, r.ticks);
        EXPECT_EQ(world_checksum(b.w), r.checksum)
            << "seed " << r.seed << std::hex << " got 0x" << world_checksum(b.w);
        battle_end(&b);
    }
}

TEST_F(Pinned, BattlefieldOfSeedOne)
{
    world w{};
    battle_rng_seed(&w.rng, 1);
    generate_terrain(&w, nullptr, nullptr);
    ASSERT_TRUE(w.map && w.minimap);
    const int next = battle_rng_next(&w.rng);
    uint64_t map = bitmap_hash(FNV_START, w.map);
    uint64_t minimap = bitmap_hash(FNV_START, w.minimap);
    EXPECT_EQ(map, 0xf0d03434ea62dd08ull) << std::hex << "map 0x" << map;
    EXPECT_EQ(minimap, 0x6cd19085e834024bull) << std::hex << "minimap 0x" << minimap;
    EXPECT_EQ(next, 2145174067) << "the draw after generation";
    destroy_bitmap(w.map);
    destroy_bitmap(w.minimap);
    noise_free(w.noise);
}

// Frames of a whole battle, drawn every 7 ticks: turned terrain, sprites, beams, particles
// near and past the view's edges, minimap and head-up display.
TEST_F(Pinned, DrawnFramesOfABattle)
{
    battle b;
    ASSERT_EQ(battle_start(&b, 2024, PILOT_OPPONENT_SHARED_STREAM), 1);
    BITMAP *frame = create_bitmap_ex(8, 320, 200);
    uint64_t h = FNV_START;
    int particles_drawn = 0, bullets_drawn = 0;
    for (int t = 0; t < 3000; t++) {
        battle_step(&b);
        step_star_layers();  // as the battle screen steps them around each tick
        if (t % 7 != 0)
            continue;
        draw_game(frame, b.w);
        h = bitmap_hash(h, frame);
        particles_drawn += b.w->effect_count;
        bullets_drawn += b.w->bullet_count;
    }
    EXPECT_GT(particles_drawn, 0);
    EXPECT_GT(bullets_drawn, 0);
    EXPECT_EQ(h, 0xcc9973383245bcb4ull) << std::hex << "got 0x" << h;
    destroy_bitmap(frame);
    battle_end(&b);
}

}  // namespace
