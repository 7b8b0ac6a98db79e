// Sound effects: random pitch spreads, volume scaled by the setting; a battle's sounds fall
// off with distance from the player's view position and pan by the x offset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "audio/sound.h"
#include "battle/battle_sound.h"
#include "core/settings.h"
#include "test_world.h"

using test_world::fake_game_data;
using test_world::played;
using test_world::small_world;
using test_world::sound_events;
using test_world::sound_log;

namespace {

struct SoundTest : ::testing::Test {
    fake_game_data data;
    sound_log log{data};
    void SetUp() override { settings = default_settings(); }
    void TearDown() override { settings = default_settings(); }
};

}  // namespace

TEST_F(SoundTest, NegativeFrequencyDrawsAnEvenPitchAroundTheSamplesOwn)
{
    const struct {
        int spread, low, high;
    } cases[] = {{100, 950, 1049}, {50, 975, 1024}, {1, 1000, 1000}};
    for (const auto &c : cases) {
        std::srand(7);
        std::set<int> seen;
        for (int i = 0; i < 5000; i++) {
            log.plays.clear();
            play_sound(40, 255, 128, -c.spread, 0);
            ASSERT_EQ(log.plays.size(), 1u);
            seen.insert(log.plays[0].frequency);
        }
        EXPECT_EQ(*seen.begin(), c.low) << c.spread;
        EXPECT_EQ(*seen.rbegin(), c.high) << c.spread;
        EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low + 1) << c.spread;
    }

    // One draw per random pitch, none for a fixed one.
    std::srand(11);
    const int first = std::rand();
    std::srand(11);
    play_sound(40, 255, 128, 1050, 0);
    EXPECT_EQ(log.plays.back().frequency, 1050);
    EXPECT_EQ(std::rand(), first);
}

TEST_F(SoundTest, VolumeIsScaledBySoundVolumeWithTruncation)
{
    const int cases[][3] = {{255, 5, 127}, {255, 10, 255}, {255, 0, 0}, {99, 3, 29}, {1, 9, 0}};
    for (const auto &c : cases) {
        settings.sound_volume = c[1];
        log.plays.clear();
        play_sound(45, c[0], 128, 1000, 0);
        ASSERT_EQ(log.plays.size(), 1u);
        EXPECT_EQ(log.plays[0].volume, c[2]) << c[0] << " at " << c[1];
    }
}

TEST_F(SoundTest, PlacedSoundsFallOffWithDistanceAndPanByTheXOffset)
{
    settings.sound_volume = 10;
    const struct {
        int sx, sy;
        bool heard;
        int volume, pan;
    } cases[] = {
        {100, 100, true, 255, 127},  // on the listener
        {100, 122, true, 255, 127},  // straight below, 22 px: d2 = 484
        {116, 116, true, 254, 143},  // d2 = 512: the first step below full volume
        {100, 228, true, 192, 127},  // 128 px below: 256 - 64
        {100, 356, true, 0, 127},    // 256 px: volume 0
        {100, 420, true, 0, 127},    // 320 px exactly: still started, silent
        {100, 421, false, 0, 0},     // beyond 320 px: nothing
        {-27, 100, true, 193, 0},    // 127 px to the left: pan 0
        {228, 100, true, 192, 255},  // 128 px to the right: pan 255
        {300, 100, true, 100, 255},  // farther right stays at 255
    };
    // The player's view position is the listener, its fractions dropped.
    small_world battle;
    battle.place(0, 500, 500);
    battle[0].screen_x = 100.75f;
    battle[0].screen_y = 100.5f;
    sound_events heard(battle.w);
    for (const auto &c : cases) {
        heard.clear();
        play_sound_in_view(&battle.w, 49, 1000, static_cast<float>(c.sx), static_cast<float>(c.sy));
        const std::vector<played> plays = heard.plays();
        ASSERT_EQ(plays.size(), c.heard ? 1u : 0u) << c.sx << "," << c.sy;
        if (!c.heard)
            continue;
        EXPECT_EQ(plays[0].volume, c.volume) << c.sx << "," << c.sy;
        EXPECT_EQ(plays[0].pan, c.pan) << c.sx << "," << c.sy;
        EXPECT_EQ(plays[0].frequency, 1000);
    }
}

TEST_F(SoundTest, NothingPlaysWithoutData)
{
    DATAFILE *saved = game_data;
    game_data = nullptr;
    play_sound(40, 255, 128, -100, 0);
    game_data = saved;
    EXPECT_TRUE(log.plays.empty());
}
