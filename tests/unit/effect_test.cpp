// Particle bursts: spawn from a picture, flight, life and release.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "battle/effect.h"
#include "core/battle_rng.h"
#include "test_world.h"

namespace {

struct EffectTest : ::testing::Test {
    effect e{};
    battle_rng rng;
    void SetUp() override
    {
        battle_rng_seed(&rng, 1);
        build_angle_tables();
    }
    void TearDown() override { free_effect(&e); }
};

}  // namespace

TEST_F(EffectTest, SpawnReadsRowsThenColumnsDrawingAngleThenSpeed)
{
    BITMAP *picture = create_bitmap_ex(8, 3, 2);
    const int pixels[2][3] = {{0, 1, 2}, {3, 4, 9}};
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 3; c++)
            putpixel(picture, c, r, pixels[r][c]);
    const int colours[6] = {1, 2, 3, 4, 5, 5};  // value + 1, at most 5

    battle_rng_seed(&rng, 1234);
    ASSERT_EQ(spawn_effect(&e, picture, 50, 70, &rng, 40), 1);
    const int after_spawn = battle_rng_next(&rng);

    srand(1234);  // the C library's rand gives the sequence the battle's stream must copy
    ASSERT_EQ(e.count, 6);
    for (int i = 0; i < 6; i++) {
        const particle &p = e.particles[i];
        SCOPED_TRACE(i);
        const int angle = rand() % 256;
        const float speed = static_cast<float>(((rand() % 100) * 0.01 + 0.5) * 1.5);
        EXPECT_EQ(p.x, 50 + i % 3);  // top-left pixel at the point given, not centred
        EXPECT_EQ(p.y, 70 + i / 3);
        EXPECT_EQ(p.angle, angle);
        EXPECT_EQ(p.speed, speed);
        EXPECT_GE(p.speed, 0.75f);
        EXPECT_LE(p.speed, 2.2350001f);
        EXPECT_EQ(p.speed_factor, 0.99f);
        EXPECT_EQ(p.colour, colours[i]);
        EXPECT_EQ(p.life, 40);
    }
    EXPECT_EQ(rand(), after_spawn) << "two draws per pixel, no more";
    destroy_bitmap(picture);
}

TEST_F(EffectTest, ParticlesFlyAlongTheirHeadingAndSlowDown)
{
    BITMAP *picture = create_bitmap_ex(8, 2, 1);
    clear_to_color(picture, 0);
    ASSERT_EQ(spawn_effect(&e, picture, 100, 100, &rng, 100), 1);
    e.particles[0].angle = 0;   // up
    e.particles[1].angle = 64;  // right
    e.particles[0].speed = e.particles[1].speed = 2.0f;

    update_effect(&e);
    EXPECT_NEAR(e.particles[0].x, 100.0f, 1e-5);
    EXPECT_NEAR(e.particles[0].y, 98.0f, 1e-5);
    EXPECT_NEAR(e.particles[1].x, 103.0f, 1e-5);
    EXPECT_NEAR(e.particles[1].y, 100.0f, 1e-5);
    EXPECT_FLOAT_EQ(e.particles[0].speed, 1.98f);

    // Over a whole life the travel is speed * (1 - 0.99^R) / 0.01, even off the map.
    while (update_effect(&e) == 0) {
    }
    const double travel = 2.0 * (1 - std::pow(0.99, 100)) / 0.01;
    EXPECT_NEAR(100.0f - e.particles[0].y, travel, 1e-3);
    EXPECT_NEAR(e.particles[1].x - 101.0f, travel, 1e-3);
    destroy_bitmap(picture);
}

TEST_F(EffectTest, FinishedOnTheUpdateAfterItsLastLivingTick)
{
    BITMAP *picture = create_bitmap_ex(8, 4, 4);
    clear_to_color(picture, 3);
    for (int rate : {1, 7, 100}) {
        SCOPED_TRACE(rate);
        ASSERT_EQ(spawn_effect(&e, picture, 0, 0, &rng, rate), 1);
        for (int tick = 1; tick <= rate; tick++)
            ASSERT_EQ(update_effect(&e), 0) << "update " << tick;
        EXPECT_EQ(update_effect(&e), 1);
        EXPECT_EQ(e.particles[0].life, 0);
        free_effect(&e);
    }
    destroy_bitmap(picture);
}

TEST_F(EffectTest, EmptyPictureIsFinishedAtOnceAndDrawsNothing)
{
    BITMAP *picture = create_bitmap_ex(8, 5, 0);
    ASSERT_NE(picture, nullptr);
    srand(99);
    const int first = rand();
    battle_rng_seed(&rng, 99);
    ASSERT_EQ(spawn_effect(&e, picture, 10, 10, &rng, 100), 1);
    EXPECT_EQ(e.count, 0);
    EXPECT_EQ(battle_rng_next(&rng), first);
    EXPECT_EQ(update_effect(&e), 1);
    free_effect(&e);
    free_effect(&e);  // releasing twice is harmless
    EXPECT_EQ(e.particles, nullptr);
    destroy_bitmap(picture);
}

TEST_F(EffectTest, AddEffectCountsOnlyWhileTheTableHasRoom)
{
    test_world::small_world world(1, 64, 4, 2);
    test_world::fake_game_data data(2, 2);
    world.take_pictures(game_data);
    EXPECT_EQ(add_effect(&world.w, OBJ_BULLET + 3, 5, 6), 1);
    EXPECT_EQ(add_effect(&world.w, OBJ_OPPONENT, 7, 8), 1);
    EXPECT_EQ(add_effect(&world.w, OBJ_OPPONENT, 7, 8), 0);
    EXPECT_EQ(world.w.effect_count, 2);
    EXPECT_EQ(world.w.effects[1].count, 4);
    EXPECT_EQ(world.w.effects[1].particles[3].x, 8.0f);
    EXPECT_EQ(world.w.effects[1].particles[3].y, 9.0f);
}

// A burst is made of the world's own pictures and lives one second of the world's own ticks:
// another game.dat loaded, or other settings, after the world was built change nothing.
TEST_F(EffectTest, BurstsComeFromWhatTheWorldWasBuiltWith)
{
    test_world::small_world world(1, 64, 4, 2, 0, 60);
    {
        test_world::fake_game_data built_with(3, 2);
        world.take_pictures(game_data);
    }
    test_world::fake_game_data loaded_later(5, 5);
    settings.logic_framerate = 100;
    ASSERT_EQ(add_effect(&world.w, OBJ_BULLET + 5, 0, 0), 1);
    ASSERT_EQ(world.w.effects[0].count, 6);
    EXPECT_EQ(world.w.effects[0].particles[0].life, 60);
    EXPECT_EQ(world.w.effects[0].particles[5].colour, 3);  // the picture's value 2, plus 1
}

// The world keeps copies of exactly the pictures bursts are made of, and is not built from data
// that lacks one (its first burst would have nothing to burst).
TEST_F(EffectTest, AWorldCopiesTheBurstPicturesOrNothing)
{
    test_world::fake_game_data data(2, 3);
    world w{};
    ASSERT_EQ(world_copy_pictures(&w, game_data), 1);
    for (int i = 0; i < DATA_OBJECT_COUNT; i++) {
        SCOPED_TRACE(i);
        const bool bursts = (i >= OBJ_BULLET && i < OBJ_BULLET + WEAPON_COUNT) ||
                            i == OBJ_OPPONENT || i == OBJ_PLAYER;
        ASSERT_EQ(w.pictures[i] != nullptr, bursts);
        if (bursts) {
            EXPECT_NE(w.pictures[i], game_data[i].dat);
            EXPECT_EQ(w.pictures[i]->w, 2);
            EXPECT_EQ(w.pictures[i]->h, 3);
        }
    }
    world_free_pictures(&w);
    EXPECT_EQ(w.pictures[OBJ_PLAYER], nullptr);

    data.objects[OBJ_PLAYER].type = DAT_DATA;
    EXPECT_EQ(world_copy_pictures(&w, game_data), 0);
    world_free_pictures(&w);
    data.objects[OBJ_PLAYER].type = DAT_BITMAP;
    EXPECT_EQ(world_copy_pictures(&w, nullptr), 0);
}
