// Choosing the opponents as a player does: the System settings row, saved and used by the next
// New Game and its recording; --opponents for the first New Game, refused unless offered; the
// place and the hint on the end box of a quick loss; the Game Speed row's direction.
#include <gtest/gtest.h>

#include "game_test.h"
#include "replay/internal/replay_file.h"

using namespace e2e;

namespace {

// Holding nothing against 64, the player of this battle loses at 0:14.
constexpr const char *QUICK_LOSS_SEED = "10";
// The end box of a lost battle: its lines 14 rows apart from row 72 of the 320x200 picture.
constexpr int END_BOX_TEXT_TOP = 72, END_BOX_LINE = 14;

replay_header header_of(const fs::path &p)
{
    replay_header h;
    std::string message;
    EXPECT_EQ(read_replay_header_file(p.c_str(), h, message), replay_status::ok)
        << p << ": " << message;
    return h;
}

// The end box's line `j`, in the colour of its text.
int end_box_text(BITMAP *b, int j)
{
    const int y = END_BOX_TEXT_TOP + j * END_BOX_LINE;
    return count_colour(b, 5, 53, y, 267, y + 8);
}

using Opponents = game_test;

}  // namespace

TEST_F(Opponents, TheSystemRowChoosesThemForTheNextBattleAndItsRecording)
{
    start_past_title();
    press("Down");    // Continue Game is a label: Options
    enter("Return");  // OPTIONS
    for (int i = 0; i < 3; i++)
        press("Down");  // Graphics, Sound, Controls, System
    enter("Return");    // SYSTEM SETTINGS, on Show Framerate
    for (int i = 0; i < 3; i++)
        press("Down");  // Cap Framerate, Conserve Power, Game Speed
    press("Left");      // 100 % -> 85 %: slower to the left
    for (int i = 0; i < 4; i++)
        press("Down");  // Controls Card, Hit Marks, End Figures, Opponents
    press("Left");      // 64 -> 32
    press("Left");      // 32 -> 16
    BITMAP *row = shot("opponents-01-system-settings.png");
    ASSERT_NE(row, nullptr);
    destroy_bitmap(row);
    enter("Escape");  // OPTIONS
    enter("Escape");  // the main menu
    press("Up");      // New Game
    enter("Return");
    std::this_thread::sleep_for(1500ms);
    BITMAP *battle = shot("opponents-02-battle-of-16.png");
    ASSERT_NE(battle, nullptr);
    destroy_bitmap(battle);
    enter("Escape");  // paused, its recording saved
    press("Escape");  // Exit
    EXPECT_EQ(g->wait_exit(), 0) << g->stderr_text();

    const std::string cfg = g->read("allegro.cfg");
    EXPECT_NE(cfg.find("[BATTLE]\nopponents = 16\n"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("game_speed = 85\n"), std::string::npos) << cfg;
    const replay_header h = header_of(g->dir / "replays/last.kreplay");
    EXPECT_EQ(h.opponents, 16u);
    EXPECT_EQ(h.game_speed, 85u);
    const std::string info =
        output_of("cd '" + g->dir.string() + "' && ./kestrawn --info replays/last.kreplay 2>&1");
    EXPECT_NE(info.find("opponents: 16\n"), std::string::npos) << info;
    const std::string verify =
        output_of("cd '" + g->dir.string() + "' && ./kestrawn --verify replays/last.kreplay 2>&1");
    EXPECT_EQ(verify.rfind("ok: ", 0), 0u) << verify;
}

// The command line's count wins over the setting for the first battle; a quick loss names the
// place and where fewer are chosen.
TEST_F(Opponents, TheCommandLineSetsTheFirstBattleAndAQuickLossShowsThePlace)
{
    options o;
    o.config = "[BATTLE]\nopponents = 8\n";
    o.args = {"--seed", QUICK_LOSS_SEED, "--opponents", "64"};
    start(o);
    enter("Return");  // the title
    enter("Return");  // New Game; the player holds nothing and loses at 0:14
    BITMAP *end = shot_when(shows_end_box, 40s, "opponents-03-end-box-of-a-quick-loss.png");
    ASSERT_NE(end, nullptr) << "the battle never ended";
    EXPECT_GT(end_box_text(end, 0), 30) << "GAME OVER";
    EXPECT_GT(end_box_text(end, 1), 60) << "the place, in the line a loss leaves blank";
    EXPECT_GT(end_box_text(end, 4), 60) << "where fewer opponents are chosen";
    destroy_bitmap(end);
    enter("Escape");
    press("Escape");
    EXPECT_EQ(g->wait_exit(), 0) << g->stderr_text();

    const replay_header h = header_of(g->dir / "replays/last.kreplay");
    EXPECT_EQ(h.opponents, 64u);
    EXPECT_EQ(h.result, replay_result::lost);
    EXPECT_GE(h.outlasted, 0) << "the player fell: format 3 says where";
    EXPECT_LE(h.tick_count, uint32_t(h.end_tick) + 1 + 2 * 100)
        << "recorded until two seconds after the end, not while the end box showed";
    EXPECT_NE(g->read("allegro.cfg").find("opponents = 8\n"), std::string::npos)
        << "the command line changes no setting";
}

TEST(OpponentsCommandLine, ACountNotOfferedIsOneLineAndStatusTwo)
{
    for (const char *bad : {"12", "0", "sixty-four", ""}) {
        SCOPED_TRACE(bad);
        const std::string out =
            output_of("env -u DISPLAY '" KESTRAWN_BUILD_DIR "/kestrawn' --opponents '" +
                      std::string(bad) + "' 2>&1; echo \"status $?\"");
        EXPECT_EQ(out, "kestrawn: --opponents takes 8, 16, 32 or 64\nstatus 2\n");
    }
}
