// The Replays list: newest first from the replays directory, a file that cannot be used
// answers Enter with its reason and stays, K marks a battle to keep, Enter on a battle
// chooses it for the replay screen, Escape returns to the main menu.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/paths.h"
#include "core/replay_file.h"
#include "menu/replay_choice.h"
#include "menu/replay_list.h"

#include "menu_fixture.h"
#include "temp_dir.h"

using namespace menu_fixture;

namespace {

replay battle(uint32_t seed, int64_t recorded_at)
{
    replay r;
    r.header.seed = seed;
    r.header.build_id = "test build";
    r.header.tick_count = 250;
    r.header.end_tick = 199;
    r.header.result = replay_result::lost;
    r.header.kills = 3;
    r.header.recorded_at = recorded_at;
    r.inputs.assign(250, 0);
    r.checkpoints.assign(3, 0);
    return r;
}

struct ReplayList : MenuEnvironment {
    temp_dir dir;
    char saved_config_path[PATH_SIZE];
    state list{};

    void SetUp() override
    {
        MenuEnvironment::SetUp();
        std::snprintf(saved_config_path, sizeof saved_config_path, "%s", config_path);
        std::snprintf(config_path, sizeof config_path, "%s", dir.file("allegro.cfg").c_str());
        replay_list_state(&list);
    }
    void TearDown() override
    {
        std::snprintf(config_path, sizeof config_path, "%s", saved_config_path);
        MenuEnvironment::TearDown();
    }
    std::string replays() { return replay_directory(config_path); }
};

}  // namespace

TEST_F(ReplayList, ChoosesKeepsAndExplainsFilesNewestFirst)
{
    std::string older_name, newer_name;
    ASSERT_EQ(save_replay(replays(), battle(11, 1700000000), older_name), 0);
    ASSERT_EQ(save_replay(replays(), battle(22, 1700000600), newer_name), 0);
    dir.write("replays/zz-broken.kreplay", "not a replay at all");

    list.init();
    // Rows: the newer battle, the older one, then the broken file.
    press(KEY_DOWN);
    EXPECT_EQ(list.logic(), STATE_REPLAYS);
    press(KEY_K, 'k');
    EXPECT_EQ(list.logic(), STATE_REPLAYS);
    EXPECT_TRUE(std::filesystem::exists(replays() + "/keep-" + older_name)) << "marked to keep";
    press(KEY_ENTER, '\r');
    EXPECT_EQ(list.logic(), STATE_REPLAY);
    EXPECT_EQ(chosen_replay().path, replays() + "/keep-" + older_name);
    EXPECT_EQ(chosen_replay().back_state, STATE_REPLAYS);
    EXPECT_FALSE(chosen_replay().attract);

    list.init();  // back from watching: the same row, now the kept one
    press(KEY_DOWN);
    list.logic();
    press(KEY_ENTER, '\r');
    EXPECT_EQ(list.logic(), STATE_REPLAYS) << "the broken file is not played";
    press(KEY_ESC);
    EXPECT_EQ(list.logic(), STATE_REPLAYS) << "the first key only closes its message";
    press(KEY_UP);
    list.logic();
    press(KEY_UP);
    list.logic();
    press(KEY_ENTER, '\r');
    EXPECT_EQ(list.logic(), STATE_REPLAY);
    EXPECT_EQ(chosen_replay().path, replays() + "/" + newer_name);
    press(KEY_ESC);
    EXPECT_EQ(list.logic(), STATE_MAIN_MENU);
}

TEST(ReplayRows, ShowDateSeedResultTimeSurvivedAndKills)
{
    replay_entry e;
    e.name = "x.kreplay";
    e.kept = true;
    e.status = replay_status::ok;
    e.header = battle(4242, 0).header;
    e.header.logic_framerate = 60;
    e.header.end_tick = 60 * 75 - 1;  // lost in the 75th second's last tick
    const replay_row row = replay_row_of(e);
    EXPECT_TRUE(row.usable && row.kept);
    EXPECT_EQ(row.seed, "4242");
    EXPECT_EQ(row.result, "lost");
    EXPECT_EQ(row.survived, "1:15");
    EXPECT_EQ(row.kills, "3");
    EXPECT_FALSE(row.taken_over);
    e.header.taken_over_at = 0;
    EXPECT_TRUE(replay_row_of(e).taken_over) << "taken over, even at its first tick";

    e.header.result = replay_result::running;
    e.header.end_tick = REPLAY_NO_END_TICK;
    e.header.tick_count = 59;
    EXPECT_EQ(replay_row_of(e).result, "unfinished");
    EXPECT_EQ(replay_row_of(e).survived, "0:00");

    e.status = replay_status::truncated;
    e.message = "it ends early";
    const replay_row broken = replay_row_of(e);
    EXPECT_FALSE(broken.usable);
    EXPECT_EQ(broken.date, "x.kreplay");
    EXPECT_EQ(broken.result, "it ends early");
    EXPECT_FALSE(broken.taken_over);
}
