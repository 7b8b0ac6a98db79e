// Trying again and going on later, as a player meets them: T on the end box takes the battle
// over ten seconds before its end and plays on, and a battle paused when the program ends is
// resumed by Continue Game at the next start, its recording whole.
#include <gtest/gtest.h>

#include "game_test.h"
#include "replay/internal/replay_file.h"

using namespace e2e;

namespace {

constexpr int PANEL_TOP = 168;  // the battle's head-up panel fills the rows below
// Holding nothing, the player of this battle loses in tick 1441 (0:14 at 100 ticks a second).
constexpr const char *QUICK_LOSS_SEED = "10";
constexpr int32_t QUICK_LOSS_END_TICK = 1441;
// Holding nothing, the player of this battle lives for more than a minute.
constexpr const char *LONG_LIFE_SEED = "12";

replay read(const fs::path &p)
{
    replay r;
    std::string message;
    EXPECT_EQ(read_replay_file(p.c_str(), r, message), replay_status::ok) << p << ": " << message;
    return r;
}

struct TryAgain : game_test {
    // The game's own --verify and --info on a file of its directory.
    std::string command(const std::string &option, const fs::path &file)
    {
        return output_of("cd '" + g->dir.string() + "' && ./kestrawn " + option + " '" +
                         file.string() + "' 2>&1; echo \"status $?\"");
    }
};

}  // namespace

TEST_F(TryAgain, TOnTheEndBoxTakesTheBattleOverTenSecondsBeforeItsEnd)
{
    options o;
    o.args = {"--seed", QUICK_LOSS_SEED};
    start(o);
    enter("Return");  // the title
    enter("Return");  // New Game; the player holds nothing and loses at 0:14
    BITMAP *ended = shot_when(shows_end_box, 40s, "try-again-01-end-box.png");
    ASSERT_NE(ended, nullptr) << "the battle never ended";
    destroy_bitmap(ended);

    g->hold("t", 300ms);
    std::this_thread::sleep_for(1500ms);
    BITMAP *b = shot("try-again-02-taken-over.png");
    ASSERT_NE(b, nullptr);
    EXPECT_GT(count_colour(b, 2, 0, PANEL_TOP, 320, 200), 2000) << "the battle's head-up panel";
    destroy_bitmap(b);
    enter("Escape");  // the try waits: its recording is saved
    g->key("Escape");
    EXPECT_EQ(g->wait_exit(), 0) << g->stderr_text();

    const auto files = replay_copies(g->dir);
    ASSERT_EQ(files.size(), 2u) << "the battle as it ended and the try";
    int straight = 0, tries = 0;
    for (const fs::path &f : files) {
        SCOPED_TRACE(f.filename().string());
        const replay r = read(f);
        if (r.header.taken_over_at == REPLAY_NOT_TAKEN_OVER) {
            straight++;
            EXPECT_EQ(r.header.end_tick, QUICK_LOSS_END_TICK);
        } else {
            tries++;
            EXPECT_EQ(r.header.taken_over_at, QUICK_LOSS_END_TICK - 1000);
            EXPECT_EQ(r.header.result, replay_result::running) << "left after a second and a half";
            EXPECT_NE(command("--info", f).find("taken over: at 0:04 (tick 441)"),
                      std::string::npos);
        }
        const std::string verify = command("--verify", f);
        EXPECT_NE(verify.find("ok: "), std::string::npos) << verify;
        EXPECT_NE(verify.find("status 0"), std::string::npos) << verify;
    }
    EXPECT_EQ(straight, 1);
    EXPECT_EQ(tries, 1);
}

TEST_F(TryAgain, ABattlePausedWhenTheGameEndsIsResumedAtTheNextStart)
{
    options o;
    o.args = {"--seed", LONG_LIFE_SEED};
    start(o);
    walk_and_fire_in_a_new_game();
    enter("Escape");   // the battle waits
    g->key("Escape");  // and the game ends from the main menu
    ASSERT_EQ(g->wait_exit(), 0) << g->stderr_text();
    ASSERT_TRUE(g->has("replays/paused.kreplay")) << "the paused battle is kept";
    const replay at_pause = read(g->dir / "replays/paused.kreplay");
    const std::string kept_verify = command("--verify", g->dir / "replays/paused.kreplay");
    EXPECT_NE(kept_verify.find("ok: " + std::to_string(at_pause.header.tick_count) + " ticks"),
              std::string::npos)
        << "its final checksum is the world's at the pause: " << kept_verify;

    // The next start, with the files the first one left.
    const fs::path first_dir = g->dir;
    options again;
    again.prepare = [&](const fs::path &d) {
        fs::copy(first_dir / "replays", d / "replays", fs::copy_options::recursive);
        fs::copy_file(first_dir / "allegro.cfg", d / "allegro.cfg");
    };
    auto first = std::move(g);
    start(again);
    first.reset();
    enter("Return");  // the title; the main menu opens on Continue Game
    enter("Return");  // Continue Game
    std::this_thread::sleep_for(1000ms);
    BITMAP *b = shot("try-again-03-resumed.png");
    ASSERT_NE(b, nullptr);
    EXPECT_GT(count_colour(b, 2, 0, PANEL_TOP, 320, 200), 2000) << "the battle's head-up panel";
    destroy_bitmap(b);
    EXPECT_FALSE(g->has("replays/paused.kreplay")) << "resumed once";
    enter("Escape");
    g->key("Escape");
    EXPECT_EQ(g->wait_exit(), 0) << g->stderr_text();

    // The battle's recording holds it whole: the first run's ticks, then the second's.
    const replay whole = read(g->dir / "replays/last.kreplay");
    EXPECT_EQ(whole.header.seed, at_pause.header.seed);
    ASSERT_GT(whole.header.tick_count, at_pause.header.tick_count);
    EXPECT_TRUE(std::equal(at_pause.inputs.begin(), at_pause.inputs.end(), whole.inputs.begin()));
    const size_t full_blocks = at_pause.header.tick_count / REPLAY_TICKS_PER_BLOCK;
    EXPECT_TRUE(std::equal(at_pause.checkpoints.begin(), at_pause.checkpoints.begin() + full_blocks,
                           whole.checkpoints.begin()));
    const std::string verify = command("--verify", g->dir / "replays/last.kreplay");
    EXPECT_NE(verify.find("ok: " + std::to_string(whole.header.tick_count) + " ticks"),
              std::string::npos)
        << verify;
    const auto files = replay_copies(g->dir);
    ASSERT_EQ(files.size(), 1u) << "the battle's own copy goes on";
    EXPECT_EQ(read(files[0]).header.tick_count, whole.header.tick_count);
}
