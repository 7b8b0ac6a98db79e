// The game speed slows the tick clock of the battle and nothing else: the timer period asked
// for, the states it applies to, the values the settings file may hold, and a battle that
// ends in the same world at every speed.
#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_runner.h"
#include "core/game_speed.h"
#include "core/settings.h"
#include "core/state.h"
#include "shell/tick_clock.h"
#include "temp_dir.h"

#include "battle_fixture.h"

namespace {

std::vector<long> periods_asked;

struct TickClock : ::testing::Test {
    void (*saved)(long) = nullptr;
    void SetUp() override
    {
        settings = default_settings();
        saved = install_tick_timer;
        install_tick_timer = [](long period) { periods_asked.push_back(period); };
        periods_asked.clear();
        reset_tick_clock();
    }
    void TearDown() override
    {
        install_tick_timer = saved;
        reset_tick_clock();
        settings = default_settings();
    }
};

}  // namespace

TEST_F(TickClock, BattleTicksRunAtTheGameSpeedEverythingElseAtFullSpeed)
{
    // 1193181 timer units a second: 100 ticks a second is 11931 units apart; at 55 % the
    // battle's 100 ticks take 1/0.55 s, 21694 units apart; at 85 %, 14037.
    settings.game_speed = 55;
    keep_tick_clock(STATE_NEW_GAME);
    keep_tick_clock(STATE_NEW_GAME);  // already so: nothing asked
    keep_tick_clock(-1);              // a transition
    keep_tick_clock(STATE_CONTINUE_GAME);
    keep_tick_clock(STATE_MAIN_MENU);
    settings.game_speed = 85;
    keep_tick_clock(STATE_CONTINUE_GAME);
    settings.game_speed = 100;
    keep_tick_clock(STATE_NEW_GAME);
    settings.logic_framerate = 50;
    settings.game_speed = 70;
    keep_tick_clock(STATE_NEW_GAME);  // 1193181 / 35 = 34090
    EXPECT_EQ(periods_asked, (std::vector<long>{21694, 11931, 21694, 11931, 14037, 11931, 34090}));
}

TEST(GameSpeedSetting, FileValuesOutsideTheMenuBecomeFullSpeed)
{
    temp_dir dir;
    const struct {
        const char *value;
        int loaded;
    } cases[] = {{"85", 85}, {"70", 70},   {"55", 55},    {"100", 100}, {"60", 100},
                 {"0", 100}, {"-55", 100}, {"1000", 100}, {"x", 100}};
    for (const auto &c : cases) {
        settings = default_settings();
        dir.write("allegro.cfg", std::string("[TIMING]\ngame_speed = ") + c.value + "\n");
        load_settings(dir.file("allegro.cfg").c_str());
        EXPECT_EQ(settings.game_speed, c.loaded) << c.value;
    }
    settings = default_settings();
}

using GameSpeedBattle = battle_data_test<>;

// No rule reads the speed: the pinned battle of seed 1234 ends in the same world at each.
TEST_F(GameSpeedBattle, SameInputsSameWorldAtEverySpeed)
{
    std::vector<uint64_t> checksums;
    for (int speed : game_speeds) {
        settings.game_speed = speed;
        battle b;
        ASSERT_EQ(battle_start(&b, 1234, PILOT_SCRIPT, patrol), 1);
        battle_run(&b, 3000);
        checksums.push_back(world_checksum(b.w));
        battle_end(&b);
    }
    settings = default_settings();
    for (uint64_t c : checksums)
        EXPECT_EQ(c, 0x9854890ef803b934ull) << "the pinned checksum of this battle";
}
