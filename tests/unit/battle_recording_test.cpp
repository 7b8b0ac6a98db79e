// The battle screen records every battle: what it saves in the replays directory plays back
// to the world the player left, across a pause with menus drawing from the menus' stream,
// and the file is written every 30 seconds of battle without leaving.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstdlib>
#include <cstring>

#include "battle/battle_runner.h"
#include "battle/game_states.h"
#include "battle/replay_verify.h"
#include "battle/world_setup.h"
#include "core/paths.h"
#include "core/state.h"
#include "core/replay_file.h"
#include "core/settings.h"
#include "core/state.h"
#include "input/controller.h"
#include "world/world.h"

#include "battle_fixture.h"
#include "temp_dir.h"

namespace {

class Recording : public battle_data_test<> {
protected:
    controller pad{};
    controller *saved[CONTROLLER_COUNT];
    char saved_config[PATH_SIZE];
    temp_dir dir;
    uint32_t state = 5;

    void SetUp() override
    {
        battle_data_test::SetUp();
        std::memcpy(saved, controllers, sizeof saved);
        std::memcpy(saved_config, config_path, PATH_SIZE);
        std::snprintf(config_path, PATH_SIZE, "%s", dir.file("allegro.cfg").c_str());
        controllers[0] = controllers[1] = &pad;
        settings.controller_id = 0;
        key[KEY_ESC] = 0;
    }

    void TearDown() override
    {
        world_free();
        game_running = 0;
        key[KEY_ESC] = 0;
        std::memcpy(controllers, saved, sizeof saved);
        std::memcpy(config_path, saved_config, PATH_SIZE);
        battle_data_test::TearDown();
    }

    // Ticks of the battle screen with inputs that change every few ticks.
    void play(int ticks)
    {
        for (int t = 0; t < ticks; t++) {
            if (t % 5 == 0) {
                state = state * 1103515245u + 12345u;
                for (int i = 0; i < INPUT_COUNT; i++)
                    pad.held.held[i] = (state >> (8 + i)) & 1;
                pad.held.held[INPUT_BUTTON_B] = 0;  // stay in an ended battle
            }
            ASSERT_NE(game_logic(), STATE_MAIN_MENU);
        }
    }

    void leave()
    {
        key[KEY_ESC] = 1;
        ASSERT_EQ(game_logic(), STATE_MAIN_MENU);
        key[KEY_ESC] = 0;
        game_deinit();
    }

    replay last_replay()
    {
        replay r;
        std::string message;
        EXPECT_EQ(read_replay_file(dir.file("replays/last.kreplay").c_str(), r, message),
                  replay_status::ok)
            << message;
        return r;
    }
};

TEST_F(Recording, APausedBattleWithMenusBetweenPlaysBackToTheWorldLeft)
{
    for (int rate : {100, 60}) {
        SCOPED_TRACE(rate);
        settings.logic_framerate = rate;
        give_next_battle_seed(400 + rate);
        new_game_init();
        ASSERT_NE(current_world, nullptr);
        play(333);
        leave();
        // The menus draw from the C library's stream while the battle waits.
        for (int i = 0; i < 50; i++)
            (void)std::rand();
        continue_game_init();
        play(420);
        leave();

        const replay r = last_replay();
        EXPECT_EQ(r.header.seed, 400u + rate);
        EXPECT_EQ(r.header.logic_framerate, static_cast<uint32_t>(rate));
        EXPECT_EQ(r.header.tick_count, 333u + 1 + 420 + 1);
        EXPECT_EQ(r.header.final_checksum, world_checksum(current_world));
        settings.logic_framerate = 100;
        const replay_verdict v = verify_replay(r);
        EXPECT_TRUE(v.created);
        EXPECT_EQ(v.desync_tick, -1);
        EXPECT_EQ(v.ticks, 333 + 1 + 420 + 1);
    }
}

TEST_F(Recording, SavedEveryThirtySecondsOfBattleAndOnNewGame)
{
    settings.logic_framerate = 50;
    give_next_battle_seed(8);
    new_game_init();
    play(30 * 50 - 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("replays/last.kreplay")));
    play(1);
    EXPECT_EQ(last_replay().header.tick_count, 1500u);
    play(10);
    world *first = current_world;
    const uint64_t first_checksum = world_checksum(first);
    // A New Game over the paused battle keeps the paused battle's last ticks.
    give_next_battle_seed(9);
    new_game_init();
    const replay r = last_replay();
    EXPECT_EQ(r.header.seed, 8u);
    EXPECT_EQ(r.header.tick_count, 1510u);
    EXPECT_EQ(r.header.final_checksum, first_checksum);
    settings.logic_framerate = 100;
}

}  // namespace
