// The whole game as a player goes through it: title, menus, every option screen, a
// changed and applied mode, a battle, Continue Game, and Exit.
#include <gtest/gtest.h>

#include <map>

#include "harness.h"

using namespace e2e;

namespace {

// How many pixels of each colour index a region holds.
std::map<int, int> colours(BITMAP *b, int x0, int y0, int x1, int y1)
{
    std::map<int, int> count;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            count[getpixel(b, x, y)]++;
    return count;
}

struct Tour : ::testing::Test {
    xvfb x;
    std::unique_ptr<game> g;

    void SetUp() override
    {
        ASSERT_TRUE(x.ok());
        g = std::make_unique<game>(x);
        ASSERT_TRUE(g->wait_window()) << "exit status " << g->wait_exit(0ms) << "\n"
                                      << g->stderr_text();
    }

    // One menu key, then time for the tick to read it.
    void press(const std::string &key, std::chrono::milliseconds settle = 120ms)
    {
        g->key(key);
        std::this_thread::sleep_for(settle);
    }
    // A key that changes the state: wait out the transition.
    void enter(const std::string &key) { press(key, 700ms); }

    BITMAP *shot(const std::string &png)
    {
        BITMAP *b = g->screenshot();
        if (b)
            g->keep_png(g->last_shot, png);
        return b;
    }

    // A menu screen: the box (colour 2) in the middle and the name in colour 5 above it.
    void expect_menu(const std::string &png)
    {
        BITMAP *b = shot(png);
        ASSERT_NE(b, nullptr) << png;
        auto box = colours(b, 100, 100, 220, 140);
        EXPECT_GT(box[2], 1000) << png << ": no menu box";
        auto title = colours(b, 0, 0, 320, 50);
        EXPECT_GT(title[5], 30) << png << ": no title above the box";
        destroy_bitmap(b);
    }
};

}  // namespace

TEST_F(Tour, FromTheTitleThroughEveryScreenToExit)
{
    // The title card: background colour 1 with the two lines in colour 5. F12 is a key
    // like any other, so the screenshot also skips the card to the main menu.
    std::this_thread::sleep_for(2200ms);
    {
        BITMAP *b = shot("tour-01-title.png");
        ASSERT_NE(b, nullptr);
        auto all = colours(b, 0, 0, 320, 200);
        EXPECT_GT(all[1], 320 * 200 / 2) << "the card's background";
        EXPECT_GT(all[5], 100) << "the title lines";
        destroy_bitmap(b);
    }
    std::this_thread::sleep_for(700ms);
    expect_menu("tour-02-main-menu.png");

    enter("Down Return");  // Options (Continue Game is a label before any game)
    expect_menu("tour-03-options.png");

    enter("Return");  // Graphics
    expect_menu("tour-04-gfx-settings.png");
    press("Down");
    press("Left");  // Stretch: 2x -> none
    for (int i = 0; i < 6; i++)
        press("Down");  // Vsync, Hue, Saturation, Brightness, Contrast, Apply
    enter("Return");    // a new mode: 320x240 full screen
    expect_menu("tour-05-gfx-applied.png");
    enter("Escape");

    press("Down");
    enter("Return");  // Sound
    expect_menu("tour-06-sound-levels.png");
    enter("Escape");
    press("Down");
    enter("Return");  // Controls
    expect_menu("tour-07-setup-controls.png");
    enter("Escape");
    press("Down");
    enter("Return");  // System
    expect_menu("tour-08-system-settings.png");
    enter("Escape");
    enter("Escape");  // back to the main menu

    press("Up");
    enter("Return");  // New Game: the battlefield is generated, then the battle runs
    std::this_thread::sleep_for(1500ms);
    g->hold("Up", 800ms);
    g->hold("Left", 400ms);
    g->key_down("Up");
    g->hold("Control_R", 600ms);
    g->key_up("Up");
    std::this_thread::sleep_for(200ms);
    {
        BITMAP *b = shot("tour-09-battle.png");
        ASSERT_NE(b, nullptr);
        auto panel = colours(b, 0, 168, 320, 200);
        EXPECT_GT(panel[2], 2000) << "the head-up slots";
        auto minimap = colours(b, 254, 2, 318, 66);
        EXPECT_GT(minimap[2], 50) << "the minimap's floor";
        auto player = colours(b, 152, 124, 168, 140);
        EXPECT_GT(player[1] + player[2] + player[3] + player[4] + player[5], 20) << "the player";
        destroy_bitmap(b);
    }
    enter("Escape");  // the battle waits in the background
    expect_menu("tour-10-main-menu-during-game.png");

    enter("Return");  // the menu opens on Continue Game while a battle is paused
    {
        BITMAP *b = shot("tour-11-continued.png");
        ASSERT_NE(b, nullptr);
        EXPECT_GT(colours(b, 0, 168, 320, 200)[2], 2000);
        destroy_bitmap(b);
    }
    enter("Escape");
    press("Down");
    press("Down");
    press("Down");
    press("Down");  // Options, About, Replays, Exit
    g->key("Return");
    EXPECT_EQ(g->wait_exit(), 0) << g->stderr_text();

    const std::string cfg = g->read("allegro.cfg");
    EXPECT_NE(cfg.find("screen_width = 320"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("screen_height = 240"), std::string::npos) << cfg;
}
