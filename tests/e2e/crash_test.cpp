// The real game killed (SIGKILL, through a preloaded hook) at each moment of a battle's first
// save and right after it claimed a kept battle to resume it; the next start finds only whole
// battles listed, nothing staged left, and the kept battle offered again.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "game_test.h"
#include "replay/internal/replay_file.h"

using namespace e2e;

namespace {

constexpr int KILLED = 128 + SIGKILL;
constexpr const char *LONG_LIFE_SEED = "12";  // holding nothing, the player lives for minutes
constexpr int PANEL_TOP = 168;                // the battle's head-up panel fills the rows below

std::vector<std::string> names_in(const fs::path &dir)
{
    std::vector<std::string> names;
    if (fs::is_directory(dir))
        for (const auto &e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
    return names;
}

bool any_named(const fs::path &dir, const std::string &part)
{
    for (const std::string &name : names_in(dir))
        if (name.find(part) != std::string::npos)
            return true;
    return false;
}

// The seeds of the battles the Replays list shows; a listed file that is not whole fails.
std::vector<uint32_t> listed_seeds(const fs::path &game_dir)
{
    std::vector<uint32_t> seeds;
    for (const fs::path &f : replay_copies(game_dir)) {
        if (f.filename().string()[0] == '.')
            continue;
        replay r;
        std::string message;
        EXPECT_EQ(read_replay_file(f.c_str(), r, message), replay_status::ok)
            << f.filename() << " is listed and not whole: " << message;
        seeds.push_back(r.header.seed);
    }
    return seeds;
}

options killed_at(const char *moment, const char *path_part)
{
    options o;
    o.args = {"--seed", LONG_LIFE_SEED};
    o.environment = {{"LD_PRELOAD", KESTRAWN_KILL_HOOK},
                     {"KESTRAWN_KILL_AT", moment},
                     {"KESTRAWN_KILL_PATH", path_part}};
    return o;
}

struct Crash : game_test {
    // A start with the files the run before left (that run's game is gone by then).
    void start_again()
    {
        const fs::path before = g->dir;
        options again;
        again.prepare = [before](const fs::path &d) {
            if (fs::exists(before / "replays"))
                fs::copy(before / "replays", d / "replays", fs::copy_options::recursive);
            if (fs::exists(before / "allegro.cfg"))
                fs::copy_file(before / "allegro.cfg", d / "allegro.cfg");
        };
        auto old = std::move(g);
        start(again);
        old.reset();
    }
    // Into a new battle, then out of the program from the main menu: the end saves the
    // battle's first copy.
    void play_and_quit()
    {
        enter("Return");  // the title
        enter("Return");  // New Game
        std::this_thread::sleep_for(1500ms);
        enter("Escape");   // the battle waits
        g->key("Escape");  // the program ends
    }
};

}  // namespace

TEST_F(Crash, AKillAtEachMomentOfAFirstSaveLeavesOnlyWholeBattles)
{
    for (const char *moment : {"created", "written", "closed", "placed"}) {
        SCOPED_TRACE(moment);
        start(killed_at(moment, "replays/20"));  // the battle's own copy, named by its date
        play_and_quit();
        ASSERT_EQ(g->wait_exit(), KILLED) << g->stderr_text();
        listed_seeds(g->dir);

        start_again();
        std::this_thread::sleep_for(500ms);
        g->key("Escape");
        EXPECT_EQ(g->wait_exit(), 0) << g->stderr_text();
        EXPECT_FALSE(any_named(g->dir / "replays", ".new-"));
        const std::vector<uint32_t> seeds = listed_seeds(g->dir);
        // Every byte was written unless the kill came as the file was made.
        if (std::string(moment) == "created")
            EXPECT_TRUE(seeds.empty());
        else
            EXPECT_EQ(seeds, std::vector<uint32_t>{12u});
        g.reset();
    }
}

TEST_F(Crash, AKeptBattleWhoseResumeWasKilledIsOfferedAgain)
{
    options first;
    first.args = {"--seed", LONG_LIFE_SEED};
    start(first);
    play_and_quit();
    ASSERT_EQ(g->wait_exit(), 0) << g->stderr_text();
    ASSERT_TRUE(g->has("replays/paused.kreplay"));
    const std::string kept = g->read("replays/paused.kreplay");

    // Continue Game claims the file, then the program dies while it rebuilds the battle.
    const fs::path first_dir = g->dir;
    options resume = killed_at("placed", "/.paused-");
    resume.prepare = [first_dir](const fs::path &d) {
        fs::copy(first_dir / "replays", d / "replays", fs::copy_options::recursive);
        fs::copy_file(first_dir / "allegro.cfg", d / "allegro.cfg");
    };
    auto old = std::move(g);
    start(resume);
    old.reset();
    enter("Return");   // the title; the main menu opens on Continue Game
    g->key("Return");  // Continue Game
    ASSERT_EQ(g->wait_exit(), KILLED) << g->stderr_text();
    ASSERT_FALSE(g->has("replays/paused.kreplay")) << "claimed";

    start_again();
    EXPECT_EQ(g->read("replays/paused.kreplay"), kept) << "the claim is undone";
    EXPECT_FALSE(any_named(g->dir / "replays", ".paused-"));
    enter("Return");  // the title
    enter("Return");  // Continue Game
    std::this_thread::sleep_for(1000ms);
    BITMAP *b = shot("crash-01-resumed.png");
    ASSERT_NE(b, nullptr);
    EXPECT_GT(count_colour(b, 2, 0, PANEL_TOP, 320, 200), 2000) << "the battle's head-up panel";
    destroy_bitmap(b);
    enter("Escape");
    g->key("Escape");
    EXPECT_EQ(g->wait_exit(), 0) << g->stderr_text();
}

// Root writes into a directory of mode 0555 unless the game reads the bits itself: a battle
// played and left there saves nothing, keeps nothing and says so once.
TEST_F(Crash, AReadOnlyReplaysDirectoryIsLeftAloneWithOneLine)
{
    options o;
    o.args = {"--seed", LONG_LIFE_SEED};
    o.prepare = [](const fs::path &d) {
        fs::create_directory(d / "replays");
        std::ofstream(d / "replays/friend.kreplay") << "a friend's";
        std::ofstream(d / "replays/last.kreplay.new-999999999-0") << "left by a crash";
        fs::permissions(d / "replays", fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
    };
    start(o);
    play_and_quit();
    EXPECT_EQ(g->wait_exit(20s), 0) << g->stderr_text();
    std::vector<std::string> names = names_in(g->dir / "replays");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"friend.kreplay", "last.kreplay.new-999999999-0"}));
    const std::string said = g->stderr_text();
    size_t lines = 0;
    for (size_t at = said.find("replays"); at != std::string::npos;
         at = said.find("replays", at + 1))
        lines++;
    EXPECT_EQ(lines, 1u) << said;
    EXPECT_NE(said.find("replays is read-only"), std::string::npos) << said;
}
