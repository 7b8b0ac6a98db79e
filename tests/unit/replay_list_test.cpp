// The Replays list: newest first from the replays directory, a file that cannot be used
// answers Enter with its reason and stays, K marks a battle to keep, Enter on a battle
// chooses it for the replay screen, S sorts by time survived and by kills, Escape returns to
// the main menu.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include "core/paths.h"
#include "display/game_data.h"
#include "menu/replay_list.h"
#include "replay/internal/replay_choice.h"
#include "replay/internal/replay_file.h"
#include "replay/internal/replay_order.h"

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
    EXPECT_EQ(row.place, "?/64") << "a file of format 1 does not say";
    EXPECT_EQ(row.survived, "1:15");
    EXPECT_EQ(row.kills, "3");
    EXPECT_FALSE(row.taken_over);
    e.header.taken_over_at = 0;
    EXPECT_TRUE(replay_row_of(e).taken_over) << "taken over, even at its first tick";

    EXPECT_EQ(row.speed, "") << "at full speed the column stays empty";
    e.header.game_speed = 70;
    EXPECT_EQ(replay_row_of(e).speed, "70%");

    e.header.outlasted = 12;
    EXPECT_EQ(replay_row_of(e).place, "12/64");
    e.header.opponents = 16;
    e.header.outlasted = 0;
    EXPECT_EQ(replay_row_of(e).place, "0/16");
    e.header.result = replay_result::won;
    EXPECT_EQ(replay_row_of(e).result, "won");
    EXPECT_EQ(replay_row_of(e).place, "16/16") << "a win outlasts them all";

    e.header.result = replay_result::running;
    e.header.end_tick = REPLAY_NO_END_TICK;
    e.header.tick_count = 59;
    EXPECT_EQ(replay_row_of(e).result, "running");
    EXPECT_EQ(replay_row_of(e).place, "-/16");
    EXPECT_EQ(replay_row_of(e).survived, "0:00");

    e.status = replay_status::truncated;
    e.message = "it ends early";
    const replay_row broken = replay_row_of(e);
    EXPECT_FALSE(broken.usable);
    EXPECT_EQ(broken.date, "x.kreplay");
    EXPECT_EQ(broken.result, "it ends early");
    EXPECT_FALSE(broken.taken_over);
}

namespace {

// The list drawn with the game's own fonts, of a replays directory of its own.
struct ReplayListDrawn : ::testing::Test {
    temp_dir dir;
    char saved_config_path[PATH_SIZE];
    DATAFILE *data = nullptr;

    void SetUp() override
    {
        data = load_datafile(KESTRAWN_BUILD_DIR "/game.dat");
        ASSERT_NE(data, nullptr);
        use_game_data(data);
        std::snprintf(saved_config_path, sizeof saved_config_path, "%s", config_path);
        std::snprintf(config_path, sizeof config_path, "%s", dir.file("allegro.cfg").c_str());
    }
    void TearDown() override
    {
        std::snprintf(config_path, sizeof config_path, "%s", saved_config_path);
        use_game_data(nullptr);
        if (data)
            unload_datafile(data);
    }
};

// Which columns of a row hold its text (colour 4, or 5 in the chosen row).
std::vector<bool> text_columns(BITMAP *b, int row)
{
    constexpr int LIST_TOP = 40, ROW_HEIGHT = 10;
    std::vector<bool> lit(b->w, false);
    for (int y = LIST_TOP + row * ROW_HEIGHT; y < LIST_TOP + (row + 1) * ROW_HEIGHT - 1; y++)
        for (int x = 0; x < b->w; x++) {
            const int c = getpixel(b, x, y);
            lit[x] = lit[x] || c == 4 || c == 5;
        }
    return lit;
}

}  // namespace

// The widest result and place of each end, of a battle taken over and of one played
// straight: the taken-over mark is all that tells the rows apart, and it stands at least a
// space's width from the place before it and from the time after it.
TEST_F(ReplayListDrawn, TheTakenOverMarkStandsApartFromTheWidestPlaces)
{
    const struct {
        replay_result result;
        int32_t end_tick;  // a time of its own for each end, so that any order keeps the pairs
    } ends[] = {
        {replay_result::running, REPLAY_NO_END_TICK},  // "running -/64", 2 s
        {replay_result::lost, 99},                     // "lost 12/64", 1 s
        {replay_result::won, 0},                       // "won 64/64", 0 s
    };
    int64_t at = 1700000039;  // seconds of one minute: every row shows the same date
    for (const auto &e : ends)
        for (bool taken : {true, false}) {
            replay r = battle(4294967295u, at--);  // the newer of a pair taken over
            r.header.result = e.result;
            r.header.end_tick = e.end_tick;
            r.header.outlasted = 12;
            r.header.taken_over_at = taken ? 0 : REPLAY_NOT_TAKEN_OVER;
            std::string name;
            ASSERT_EQ(save_replay(replay_directory(config_path), r, name), 0);
        }
    state list{};
    replay_list_state(&list);
    list.init();
    BITMAP *b = create_bitmap(320, 200);
    list.draw(b);
    constexpr int SPACE = 4;  // blank columns around a word at the least
    for (int pair = 0; pair < 3; pair++) {
        SCOPED_TRACE(pair);
        const std::vector<bool> taken = text_columns(b, 2 * pair),
                                straight = text_columns(b, 2 * pair + 1);
        int first = -1, last = -1;
        for (int x = 0; x < b->w; x++) {
            EXPECT_TRUE(taken[x] || !straight[x]) << "the same row but for the mark, at " << x;
            if (taken[x] && !straight[x]) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        ASSERT_GE(first, 0) << "the mark is drawn";
        for (int x = first - SPACE; x <= last + SPACE; x++)
            EXPECT_FALSE(straight[x]) << "text beside the mark at " << x;
    }
    destroy_bitmap(b);
}

namespace {

// A listed file: its name, what its header says, and whether it can be played.
replay_entry listed(const char *name, replay_status status, int64_t recorded_at, int rate,
                    int32_t end_tick, uint32_t tick_count, uint32_t kills)
{
    replay_entry e;
    e.name = name;
    e.kept = false;
    e.status = status;
    e.header.recorded_at = recorded_at;
    e.header.logic_framerate = rate;
    e.header.end_tick = end_tick;
    e.header.tick_count = tick_count;
    e.header.result = end_tick >= 0 ? replay_result::lost : replay_result::running;
    e.header.kills = kills;
    return e;
}

std::string names(const std::vector<replay_entry> &entries)
{
    std::string s;
    for (const replay_entry &e : entries)
        s += e.name;
    return s;
}

}  // namespace

// Time is compared in seconds whatever the tick rate, a battle left running counts every
// tick recorded, ties go newest first, and files that cannot be played stay last.
TEST(ReplayOrder, SortsByTimeSurvivedAndKillsTiesNewestFirst)
{
    using st = replay_status;
    const std::vector<replay_entry> given = {
        listed("E", st::truncated, 0, 100, -1, 0, 0),             // no header to go by
        listed("D", st::ok, 200, 50, 2499, 2600, 5),              // 50 s at 50 ticks a second
        listed("C", st::ok, 300, 100, -1, 3000, 1),               // left running after 30 s
        listed("B", st::ok, 400, 100, 2999, 3100, 5),             // 30 s
        listed("A", st::ok, 500, 100, 999, 1000, 2),              // 10 s
        listed("F", st::other_rules, 600, 100, 9999, 10000, 99),  // newest, cannot be played
    };
    const struct {
        replay_order order;
        const char *expected;
    } cases[] = {
        {replay_order::newest, "FABCDE"},
        {replay_order::survived, "DBCAFE"},
        {replay_order::kills, "BDACFE"},
    };
    for (const auto &c : cases) {
        std::vector<replay_entry> entries = given;
        sort_replays(entries, c.order);
        EXPECT_EQ(names(entries), c.expected) << "order " << static_cast<int>(c.order);
        std::vector<replay_entry> none;
        sort_replays(none, c.order);
        EXPECT_TRUE(none.empty());
    }
    EXPECT_EQ(next_replay_order(replay_order::newest), replay_order::survived);
    EXPECT_EQ(next_replay_order(replay_order::survived), replay_order::kills);
    EXPECT_EQ(next_replay_order(replay_order::kills), replay_order::newest);
}

// S steps through the orders with the best battle chosen; the order outlasts a visit.
TEST_F(ReplayList, SKeySortsAndTheOrderLastsBetweenVisits)
{
    std::string name;
    replay few_kills = battle(1, 1700000600);  // newest, 2 s, 9 kills
    few_kills.header.kills = 9;
    ASSERT_EQ(save_replay(replays(), few_kills, name), 0);
    replay long_one = battle(2, 1700000000);  // oldest, 3 s survived, 1 kill
    long_one.header.end_tick = 299;
    long_one.header.tick_count = 300;
    long_one.header.kills = 1;
    long_one.inputs.assign(300, 0);
    name.clear();
    ASSERT_EQ(save_replay(replays(), long_one, name), 0);
    const std::string long_name = name;

    const auto chosen_after = [&](int key, int character) {
        press(key, character);
        EXPECT_EQ(list.logic(), STATE_REPLAYS);
        press(KEY_ENTER, '\r');
        EXPECT_EQ(list.logic(), STATE_REPLAY);
        return chosen_replay().path.substr(replays().size() + 1);
    };
    list.init();
    EXPECT_EQ(chosen_after(KEY_S, 's'), long_name) << "by time survived";
    list.init();  // back from watching: still by time
    press(KEY_ENTER, '\r');
    EXPECT_EQ(list.logic(), STATE_REPLAY);
    EXPECT_EQ(chosen_replay().path, replays() + "/" + long_name);
    EXPECT_NE(chosen_after(KEY_S, 's'), long_name) << "by kills";
    EXPECT_NE(chosen_after(KEY_S, 's'), long_name) << "newest first again";
}

TEST_F(ReplayList, EnteredAgainReadsOnlyTheFilesPutInPlaceSince)
{
    std::string older, newer;
    ASSERT_EQ(save_replay(replays(), battle(11, 1700000000), older), 0);
    ASSERT_EQ(save_replay(replays(), battle(22, 1700000600), newer), 0);
    list.init();
    ASSERT_EQ(replay_list_unread(), 0);
    press(KEY_ESC);
    ASSERT_EQ(list.logic(), STATE_MAIN_MENU);

    // The older file written over where it stands: its header read before still counts. The
    // newer one replaced the way the game saves (a new file renamed onto it): read again.
    {
        FILE *f = std::fopen((replays() + "/" + older).c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fputs("not a replay", f);
        std::fclose(f);
    }
    dir.write("replays/staged", "not a replay either");
    ASSERT_EQ(std::rename(dir.file("replays/staged").c_str(), (replays() + "/" + newer).c_str()),
              0);

    list.init();
    // Rows: the older battle, still playable, then the newer file, now unreadable.
    press(KEY_DOWN);
    list.logic();
    press(KEY_ENTER, '\r');
    EXPECT_EQ(list.logic(), STATE_REPLAYS) << "the replaced file was read again";
    press(KEY_ESC);
    list.logic();
    press(KEY_UP);
    list.logic();
    press(KEY_ENTER, '\r');
    EXPECT_EQ(list.logic(), STATE_REPLAY) << "the file written in place kept its header";
    EXPECT_EQ(chosen_replay().path, replays() + "/" + older);
}

TEST_F(ReplayList, ALongListAnswersWhileReadingAndEndsInItsOrder)
{
    // Battles' own copies a second apart, and one file of the player's own naming whose
    // battle is the newest: named, it stands last until its header is read.
    constexpr int FILES = 5000;
    std::filesystem::create_directories(replays());
    std::string bytes;
    replay r = battle(5, 0);
    for (int i = 0; i < FILES; i++) {
        r.header.recorded_at = 1700000000 + i;
        ASSERT_TRUE(write_replay_bytes(r, bytes));
        const time_t when = static_cast<time_t>(r.header.recorded_at);
        struct tm utc;
        gmtime_r(&when, &utc);
        char name[64];
        std::strftime(name, sizeof name, "replays/%Y-%m-%d_%H-%M-%S.kreplay", &utc);
        dir.write(name, bytes);
    }
    r.header.recorded_at = 1800000000;
    ASSERT_TRUE(write_replay_bytes(r, bytes));
    dir.write("replays/mine.kreplay", bytes);

    list.init();
    EXPECT_GT(replay_list_unread(), 0) << "a slice at a time";
    press(KEY_ENTER, '\r');
    EXPECT_EQ(list.logic(), STATE_REPLAY) << "the row in view was read at once";
    const std::string first_by_name = chosen_replay().path;
    EXPECT_NE(first_by_name, replays() + "/mine.kreplay");

    list.init();
    int ticks = 0;
    while (replay_list_unread() > 0 && ticks < 100000) {
        list.logic();
        ticks++;
    }
    EXPECT_GT(ticks, 0);
    ASSERT_EQ(replay_list_unread(), 0);
    press(KEY_HOME);
    list.logic();
    press(KEY_ENTER, '\r');
    EXPECT_EQ(list.logic(), STATE_REPLAY);
    EXPECT_EQ(chosen_replay().path, replays() + "/mine.kreplay") << "newest first by its header";
}
