// The real program's first start: mode, screenshot, clean exit, the settings it writes,
// and the start-up error for a missing game.dat.
#include <gtest/gtest.h>

#include "config_text.h"
#include "harness.h"

using namespace e2e;

TEST(Startup, FirstStartOpensTheDefaultModeAndWritesEverySetting)
{
    xvfb x;
    ASSERT_TRUE(x.ok());
    game g(x);
    ASSERT_TRUE(g.wait_window()) << "exit status " << g.wait_exit(0ms) << "\n" << g.stderr_text();

    // 640x480 full screen: a screen-covering window holds a 640x480 picture.
    const std::string tree = output_of("DISPLAY=" + x.display() + " xwininfo -root -tree");
    EXPECT_NE(tree.find("1280x1024+0+0"), std::string::npos) << tree;
    EXPECT_NE(tree.find("640x480+"), std::string::npos) << tree;

    PALETTE palette;
    BITMAP *shot = g.screenshot(palette);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 320);
    EXPECT_EQ(shot->h, 200);
    EXPECT_EQ(bitmap_color_depth(shot), 8);
    const int ramp[6][3] = {{16, 15, 10}, {22, 20, 13}, {28, 26, 17},
                            {33, 31, 21}, {39, 37, 25}, {45, 43, 28}};
    for (int i = 0; i < 6; i++) {
        // TGA keeps 8 bits per channel; the game's 6-bit values come back shifted.
        EXPECT_EQ(palette[i].r, ramp[i][0]) << i;
        EXPECT_EQ(palette[i].g, ramp[i][1]) << i;
        EXPECT_EQ(palette[i].b, ramp[i][2]) << i;
    }
    destroy_bitmap(shot);
    g.keep_png(g.last_shot, "startup-title.png");

    g.key("Escape");
    EXPECT_EQ(g.wait_exit(), 0) << g.stderr_text();

    const std::vector<std::string> keys = config_keys(g.read("allegro.cfg"));
    const std::vector<std::string> order = settings_save_order();
    const std::vector<std::string> settings_part(
        keys.begin(), keys.begin() + std::min<size_t>(order.size(), keys.size()));
    EXPECT_EQ(settings_part, order);
    for (const char *section : {"KEYBOARD", "GAMEPAD"})
        for (int i = 0; i < 8; i++) {
            const std::string k = std::string(section) + "/button" + std::to_string(i);
            EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
        }
}

TEST(Startup, MissingDataFileIsReportedAndNothingIsWritten)
{
    xvfb x;
    ASSERT_TRUE(x.ok());
    options o;
    o.with_data = false;
    game g(x, o);
    EXPECT_EQ(g.wait_exit(), 1);
    // Without xmessage the library prints the message itself (on standard output here).
    const std::string said = g.read("stdout.txt") + g.stderr_text();
    EXPECT_NE(said.find("Error: can't load data"), std::string::npos) << said;
    EXPECT_FALSE(g.has("allegro.cfg"));
}

// Standard error piped into a program that has already ended, with no sound card (so the
// sound library has something to say at once): the game plays on, and ends saved.
TEST(Startup, StandardErrorNobodyReadsDoesNotEndTheGame)
{
    struct pipe_case {
        const char *name;
        std::string command;  // run by bash in the scratch directory
    };
    const pipe_case cases[] = {
        {"the game", "./kestrawn 2>&1 | true; exit ${PIPESTATUS[0]}"},
        {"the launcher's run-game", "./run-game 2>&1 | true; exit ${PIPESTATUS[0]}"},
    };
    xvfb x;
    ASSERT_TRUE(x.ok());
    for (const pipe_case &c : cases) {
        SCOPED_TRACE(c.name);
        options o;
        o.prepare = [](const fs::path &d) {
            fs::copy_file(fs::path(KESTRAWN_SOURCE_DIR) / "dist/run-game.sh", d / "run-game");
        };
        o.wrapper = {"/bin/bash", "-c", c.command};
        o.environment = {{"PATH", "/usr/bin:/bin"}};
        game g(x, o);
        ASSERT_TRUE(g.wait_window()) << "exit status " << g.wait_exit(0ms);
        std::this_thread::sleep_for(1s);
        ASSERT_TRUE(g.running());
        ASSERT_TRUE(g.close_window());
        EXPECT_EQ(g.wait_exit(), 0);
        EXPECT_NE(g.read("allegro.cfg").find("[GAMEPAD]"), std::string::npos);
    }
}
