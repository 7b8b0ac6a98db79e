// The replays directory: last.kreplay and each battle's own copy written, the newest twenty
// copies kept and the ones marked to keep never removed, the list newest first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "replay/replay_dir.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Seconds since 1970. The file names expected below spell this moment out in UTC.
constexpr int64_t JAN_15_2027_0800_UTC = 1800000000;

// A small replay whose seed tells battles apart once they are read back. There is one input byte
// for each of the 120 ticks, and the last tick is 119 because they count from 0. The inputs keep
// only the low byte of the seed: 224 stays 224, 300 would become 44.
replay battle(int64_t recorded_at, uint32_t seed)
{
    replay r;
    r.header.build_id = "test";
    r.header.seed = seed;
    r.header.tick_count = 120;
    r.header.end_tick = 119;
    r.header.result = replay_result::lost;
    r.header.recorded_at = recorded_at;
    r.inputs.assign(120, static_cast<uint8_t>(seed));
    r.checkpoints = {seed, seed + 1u};
    return r;
}

// EXPECT rather than ASSERT, since ASSERT can only be used in functions that return nothing. After
// a failed read the seed returned means nothing, but the test has already failed.
uint32_t seed_in(const std::string &path)
{
    replay r;
    std::string message;
    EXPECT_EQ(read_replay_file(path.c_str(), r, message), replay_status::ok)
        << path << ": " << message;
    return r.header.seed;
}

// The name of battle i below: one a minute from 08:00 UTC, battle 11 in the same second as 10.
std::string name_of_battle(int i)
{
    // Battle 10 gives 2027-01-15_08-10-00.kreplay and battle 11 the same with _2 before the
    // ending.
    char name[64];
    std::snprintf(name, sizeof name, "2027-01-15_08-%02d-00%s.kreplay", i == 11 ? 10 : i,
                  i == 11 ? "_2" : "");
    return name;
}

}  // namespace

TEST(ReplayDir, LivesBesideTheSettings)
{
    // What follows the last slash is replaced by replays; a bare file name gives a relative
    // directory.
    EXPECT_EQ(replay_directory("/home/p/.local/share/kestrawn/allegro.cfg"),
              "/home/p/.local/share/kestrawn/replays");
    EXPECT_EQ(replay_directory("/allegro.cfg"), "/replays");
    EXPECT_EQ(replay_directory("allegro.cfg"), "replays");
}

// Twenty-five battles, two of them marked to keep early on, beside files of the player's own.
TEST(ReplayDir, TheNewestTwentyAndTheKeptOnesStay)
{
    temp_dir home;
    const std::string dir = home.file("replays");
    fs::create_directory(dir);
    home.write("replays/friend.kreplay", "");
    home.write("replays/notes.txt", "mine");
    for (int i = 0; i < 25; i++) {
        // Battle 11 gets the time of battle 10, so its copy needs a name of its own.
        const int64_t at = JAN_15_2027_0800_UTC + 60 * (i == 11 ? 10 : i);
        std::string name;
        // name goes in empty, which asks for a new copy, and comes back as the file chosen. The
        // second save passes it in filled, which is what makes it rewrite that copy.
        ASSERT_EQ(save_replay(dir, battle(at, 100 + i), name), 0);
        EXPECT_EQ(name, name_of_battle(i));
        if (i == 1 || i == 2) {
            std::string kept;
            ASSERT_EQ(mark_replay_keep(dir, name, kept), 0);
            EXPECT_EQ(kept, "keep-" + name);
        }
        // A battle saved again (every 30 s, at its end) rewrites its own copy, kept or not.
        ASSERT_EQ(save_replay(dir, battle(at, 200 + i), name), 0);
        // The plain name stays the battle's name even when its file now begins with keep-; the
        // save has to find the kept file by itself.
        EXPECT_EQ(name, name_of_battle(i));
    }
    std::set<std::string> expected = {"last.kreplay", "friend.kreplay", "notes.txt",
                                      "keep-" + name_of_battle(1), "keep-" + name_of_battle(2)};
    // Of 25 battles two are kept, which do not count towards the limit. Of the other 23 the oldest
    // three, 0, 3 and 4, are gone.
    for (int i = 5; i < 25; i++)
        expected.insert(name_of_battle(i));
    EXPECT_EQ(names_in(dir), expected);
    // The second save of the last battle, 200 + 24. The kept copy below holds 201, so it was
    // rewritten after being marked.
    EXPECT_EQ(seed_in(dir + "/last.kreplay"), 224u);
    EXPECT_EQ(seed_in(dir + "/keep-" + name_of_battle(1)), 201u);
    EXPECT_EQ(seed_in(dir + "/" + name_of_battle(11)), 211u);
    EXPECT_EQ(home.read("replays/notes.txt"), "mine");
    // The saves have done the pruning already: the names were down to twenty plain copies before
    // this call.
    EXPECT_EQ(prune_replays(dir), 0);
}

// Beyond the newest twenty, the best battles stay: every won one and the five longest survived
// (in seconds, whatever the tick rate; ties keep the newer); a file that cannot be read is no
// best. Battle i below is i minutes old; each case gives the old ones (20 and over) that stay.
TEST(ReplayDir, PruningKeepsTheNewestTwentyAndTheBestBeyondThem)
{
    struct old_battle {
        int age;         // minutes before the newest, 20 and over
        int survived;    // ticks of battle up to its end
        int rate = 100;  // ticks a second
        bool won = false;
        bool damaged = false;
    };
    const struct {
        const char *what;
        std::vector<old_battle> old;
        int newest_survived;    // ticks survived by each of the newest twenty
        std::set<int> staying;  // the ages of the old battles kept
    } cases[] = {
        {"six old: the five longest stay",
         {{20, 500}, {21, 900}, {22, 800}, {23, 700}, {24, 600}, {25, 1000}},
         100,
         {21, 22, 23, 25, 24}},
        {"a won battle stays beside the five longest",
         {{20, 500}, {21, 900}, {22, 800}, {23, 700}, {24, 600}, {25, 1000}, {26, 50, 100, true}},
         100,
         {21, 22, 23, 24, 25, 26}},
        {"ties keep the newer",
         {{20, 700}, {21, 700}, {22, 700}, {23, 700}, {24, 700}, {25, 700}, {26, 700}},
         100,
         {20, 21, 22, 23, 24}},
        {"seconds, not ticks: 1200 at 60 a second outlive 1500 at 100",
         {{20, 1500}, {21, 1500}, {22, 1500}, {23, 1500}, {24, 1500}, {25, 1200, 60}},
         100,
         {20, 21, 22, 23, 25}},
        {"a damaged copy is no best", {{20, 500}, {21, 900, 100, false, true}}, 100, {20}},
        {"the longest among the newest: the old ones go",
         {{20, 500}, {21, 900}, {22, 50, 100, true}},
         5000,
         {22}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        temp_dir home;
        const std::string dir = home.file("replays");
        fs::create_directory(dir);
        const auto write = [&](int age, int survived, int rate, bool won,
                               bool damaged) -> std::string {
            replay r = battle(JAN_15_2027_0800_UTC + 60 * (60 - age), static_cast<uint32_t>(age));
            r.header.logic_framerate = static_cast<uint32_t>(rate);
            r.header.tick_count = static_cast<uint32_t>(survived + 200);
            r.header.end_tick = survived - 1;
            r.header.result = won ? replay_result::won : replay_result::lost;
            r.inputs.assign(r.header.tick_count, 0);
            r.checkpoints.assign(replay_block_count(r.header.tick_count), 1);
            char name[64];
            std::snprintf(name, sizeof name, "2027-01-15_08-%02d-00.kreplay", 60 - age);
            const std::string path = dir + "/" + name;
            EXPECT_EQ(write_replay_file(path.c_str(), r), 0);
            if (damaged)
                home.write(std::string("replays/") + name, "KREPLAY\x1A damaged");
            return std::string(name);
        };
        std::set<std::string> expected;
        for (int age = 0; age < 20; age++)
            expected.insert(write(age, c.newest_survived, 100, false, false));
        for (const old_battle &o : c.old) {
            const std::string name = write(o.age, o.survived, o.rate, o.won, o.damaged);
            if (c.staying.count(o.age))
                expected.insert(name);
        }
        EXPECT_EQ(prune_replays(dir), static_cast<int>(c.old.size() - c.staying.size()));
        EXPECT_EQ(names_in(dir), expected);
    }
}

TEST(ReplayDir, TheListIsNewestFirstWithDamagedFilesLast)
{
    temp_dir home;
    const std::string dir = home.file("replays");
    std::string first, second;
    ASSERT_EQ(save_replay(dir, battle(JAN_15_2027_0800_UTC, 1), first), 0);  // makes the directory
    ASSERT_EQ(save_replay(dir, battle(JAN_15_2027_0800_UTC + 3600, 2), second), 0);
    std::string kept;
    ASSERT_EQ(mark_replay_keep(dir, first, kept), 0);
    // Written directly, so its name says nothing about its time. Its place in the list, between
    // the two battles, must come from recorded_at in the header.
    ASSERT_EQ(write_replay_file((dir + "/from-a-friend.kreplay").c_str(),
                                battle(JAN_15_2027_0800_UTC + 60, 3)),
              0);
    home.write("replays/broken.kreplay", "not a replay");
    home.write("replays/notes.txt", "");
    // The battle kept paused at the end of the program is resumed, not listed.
    ASSERT_EQ(write_replay_file((dir + "/paused.kreplay").c_str(),
                                battle(JAN_15_2027_0800_UTC + 7200, 4)),
              0);

    const std::vector<replay_entry> list = list_replays(dir);
    // Seven files lie in the directory. Besides the paused battle, last.kreplay and the text file
    // are left out; the damaged replay is listed. The size must hold before the entries are
    // indexed.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name, second);
    EXPECT_EQ(list[1].name, "from-a-friend.kreplay");
    EXPECT_EQ(list[2].name, kept);
    EXPECT_EQ(list[3].name, "broken.kreplay");
    EXPECT_EQ(list[0].header.seed, 2u);
    EXPECT_EQ(list[1].header.seed, 3u);
    EXPECT_FALSE(list[0].kept);
    EXPECT_TRUE(list[2].kept);
    EXPECT_EQ(list[3].status, replay_status::not_a_replay);
    EXPECT_EQ(list[3].message, "this is not a replay file");
    // A directory that does not exist gives an empty list, not an error.
    EXPECT_TRUE(list_replays(home.file("nothing")).empty());
}

// A battle resumed after a restart goes on writing its own copy, kept or not; a friend's file
// or another battle's copy is never taken for it.
TEST(ReplayDir, ABattleFindsItsOwnCopy)
{
    temp_dir home;
    const std::string dir = home.file("replays");
    std::string first, second, kept;
    ASSERT_EQ(save_replay(dir, battle(JAN_15_2027_0800_UTC, 1), first), 0);
    ASSERT_EQ(save_replay(dir, battle(JAN_15_2027_0800_UTC, 2), second), 0);  // same second
    ASSERT_EQ(mark_replay_keep(dir, first, kept), 0);
    ASSERT_EQ(write_replay_file((dir + "/friend.kreplay").c_str(), battle(0, 3)), 0);

    // The file now begins with keep-, yet the plain name is returned, the form that save_replay
    // takes to go on writing it. Both battles share their second, so the time alone cannot tell
    // them apart.
    EXPECT_EQ(find_battle_copy(dir, battle(JAN_15_2027_0800_UTC, 1).header), first);
    EXPECT_EQ(find_battle_copy(dir, battle(JAN_15_2027_0800_UTC, 2).header), second);
    EXPECT_EQ(find_battle_copy(dir, battle(0, 3).header), "") << "not a battle's own copy";
    replay longer = battle(JAN_15_2027_0800_UTC, 2);
    // 121 ticks against the 120 saved: one differing header field is enough for no match.
    longer.header.tick_count++;
    EXPECT_EQ(find_battle_copy(dir, longer.header), "") << "not as it was saved";
}

TEST(ReplayDir, MarkingToKeepRefusesWhatItCannotKeep)
{
    temp_dir home;
    const std::string dir = home.file("replays");
    std::string name;
    ASSERT_EQ(save_replay(dir, battle(JAN_15_2027_0800_UTC, 1), name), 0);
    home.write("replays/keep-b.kreplay", "");
    home.write("replays/b.kreplay", "");
    struct mark_case {
        std::string name;
        int error;
    };
    // The errors are errno values. The path with ../ is refused for its form, b.kreplay because
    // keep-b.kreplay exists and must not be overwritten, and a file already kept succeeds under
    // its own name.
    const mark_case cases[] = {
        {"last.kreplay", EINVAL},    {"../" + name, EINVAL}, {"", EINVAL},
        {"missing.kreplay", ENOENT}, {"b.kreplay", EEXIST},  {"keep-b.kreplay", 0},
    };
    for (const mark_case &c : cases) {
        std::string kept = "unchanged";
        EXPECT_EQ(mark_replay_keep(dir, c.name, kept), c.error) << c.name;
        // On an error the output string must be left untouched.
        EXPECT_EQ(kept, c.error ? "unchanged" : c.name) << c.name;
    }
    // No case renames anything: keep-b.kreplay gets no second prefix and b.kreplay stays beside
    // it.
    EXPECT_EQ(names_in(dir),
              (std::set<std::string>{"last.kreplay", name, "keep-b.kreplay", "b.kreplay"}));
}

TEST(ReplayDir, ASaveWhereTheDirectoryCannotBeIsRefused)
{
    temp_dir home;
    // A regular file takes the directory's name, so it cannot be created; the save must report
    // this, leave name empty and not touch the file.
    home.write("replays", "a file in the way");
    std::string name;
    EXPECT_EQ(save_replay(home.file("replays"), battle(JAN_15_2027_0800_UTC, 1), name), ENOTDIR);
    EXPECT_EQ(name, "");
    EXPECT_EQ(home.read("replays"), "a file in the way");
}
