// The battle screen records every battle: what it saves in the replays directory plays back
// to the world the player left, across a pause with menus drawing from the menus' stream,
// and the file is written every 30 seconds of battle without leaving. W on the end box
// watches the recording's last seconds and comes back to the battle as it was.
#include <gtest/gtest.h>

#include <allegro.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "battle/battle_recording.h"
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
#include "shell/replay_screen.h"
#include "world/world.h"

#include "battle_fixture.h"
#include "menu_fixture.h"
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

// W on the end box, from a battle longer than 15 s and one shorter: the whole recording to
// the tick just run, played from 15 s before the end tick (or the start) to 2 s after it (or
// the last tick, pressed sooner) at half speed, one recorded tick every second tick of the
// screen, then back to the battle untouched. W held from before the end does nothing, Escape
// beats W, and Escape leaves the watch at once.
TEST_F(Recording, WOnTheEndBoxWatchesTheLastSecondsAtHalfSpeedAndComesBack)
{
    ::state watch{};  // the fixture has a member named state
    watch_end_state(&watch);
    KEYBOARD_DRIVER *const saved_keyboard = keyboard_driver;
    keyboard_driver = &menu_fixture::null_keyboard;  // readkey reads the buffer
    clear_keybuf();
    // Left alone, the player of battle 6 dies after 25.7 s, that of battle 7 after 14.6 s.
    const struct {
        unsigned seed;
        int waited;  // ticks at the end box before W
    } cases[] = {{6, 300}, {7, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seed);
        const unsigned seed = c.seed;
        give_next_battle_seed(seed);
        new_game_init();
        ASSERT_NE(current_world, nullptr);
        pad.held = input_set{};
        key[KEY_W] = 1;  // held through the battle and its end
        int ticks = 0, end_tick = -1;
        for (; end_tick < 0 && ticks < 120 * 100; ticks++) {
            settings.game_speed = ticks < 200 ? 100 : (ticks < 300 ? 55 : 85);
            ASSERT_EQ(game_logic(), STATE_NEW_GAME);
            if (current_world->game_over != GAME_RUNNING)
                end_tick = ticks;
        }
        ASSERT_GE(end_tick, 0) << "the battle never ended";
        for (int i = 0; i < c.waited; i++, ticks++)
            ASSERT_EQ(game_logic(), STATE_NEW_GAME) << "W held over from the battle";
        key[KEY_W] = 0;
        ASSERT_EQ(game_logic(), STATE_NEW_GAME);
        key[KEY_W] = 1;
        ASSERT_EQ(game_logic(), STATE_WATCH_END);
        ticks += 2;
        key[KEY_W] = 0;

        EXPECT_EQ(last_replay().header.tick_count, static_cast<uint32_t>(ticks)) << "saved too";
        replay r;
        ASSERT_TRUE(battle_recording_so_far(&r));
        EXPECT_EQ(r.header.tick_count, static_cast<uint32_t>(ticks)) << "to the tick just run";
        EXPECT_EQ(r.header.end_tick, end_tick);
        EXPECT_EQ(r.header.game_speed, 55u) << "the slowest speed played at";
        const uint64_t left_at = world_checksum(current_world);
        EXPECT_EQ(r.header.final_checksum, left_at);

        watch.init();
        game_deinit();  // the battle screen's exit comes after the watch's entry
        const int start = end_tick > 15 * 100 ? end_tick - 15 * 100 : 0;
        const int stop = std::min(end_tick + 1 + 2 * 100, ticks);
        int calls = 1;
        while (watch.logic() == STATE_WATCH_END && calls < 4 * ticks)
            calls++;
        EXPECT_EQ(calls, 2 * (stop - start));
        watch.deinit();
        EXPECT_EQ(world_checksum(current_world), left_at) << "the battle waited untouched";
        EXPECT_EQ(game_running, 0);

        continue_game_init();
        ASSERT_EQ(game_logic(), STATE_CONTINUE_GAME);
        key[KEY_W] = 1;
        key[KEY_ESC] = 1;
        EXPECT_EQ(game_logic(), STATE_MAIN_MENU) << "Escape beats W";
        key[KEY_ESC] = 0;
        key[KEY_W] = 0;
        ASSERT_EQ(game_logic(), STATE_CONTINUE_GAME);
        key[KEY_W] = 1;
        ASSERT_EQ(game_logic(), STATE_WATCH_END);
        key[KEY_W] = 0;
        watch.init();
        simulate_keypress(KEY_ESC << 8 | 27);
        EXPECT_EQ(watch.logic(), STATE_CONTINUE_GAME) << "Escape leaves the watch at once";
        watch.deinit();
        world_free();
        game_running = 0;
    }
    settings.game_speed = 100;
    clear_keybuf();
    keyboard_driver = saved_keyboard;
}

}  // namespace
