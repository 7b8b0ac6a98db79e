// What a new player meets in the real game: the controls card naming the key just bound,
// Escape then Enter resuming the paused battle, and settings screens that stay readable
// with the contrast at 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "game_test.h"

using namespace e2e;

namespace {

// The pixels of one colour in a region, as a template of offsets from its first corner.
struct glyphs {
    std::vector<std::pair<int, int>> on;
    int w = 0, h = 0;
};

// The text of a binding row on the binding screen: drawn in the row's colour from x 176 on,
// over its shadow in colour 0 on the box's colour 2.
glyphs binding_text(BITMAP *b, int y0, int y1)
{
    std::map<int, int> count;
    for (int y = y0; y < y1; y++)
        for (int x = 176; x < 300; x++)
            count[getpixel(b, x, y)]++;
    int colour = -1, most = 0;
    for (auto [c, n] : count)
        if (c != 0 && c != 2 && n > most)
            colour = c, most = n;
    glyphs g;
    int x_min = 1000, y_min = 1000;
    for (int y = y0; y < y1; y++)
        for (int x = 176; x < 300; x++)
            if (getpixel(b, x, y) == colour) {
                x_min = std::min(x_min, x);
                y_min = std::min(y_min, y);
            }
    for (int y = y0; y < y1; y++)
        for (int x = 176; x < 300; x++)
            if (getpixel(b, x, y) == colour) {
                g.on.push_back({x - x_min, y - y_min});
                g.w = std::max(g.w, x - x_min + 1);
                g.h = std::max(g.h, y - y_min + 1);
            }
    return g;
}

// Whether the text appears anywhere in the region in colour 5, its shape exact (the pixels
// between its strokes not colour 5, so that a solid sprite of the battle holding a short
// name's strokes is no match), with nothing of colour 5 just left of it (so "Q" is not found
// inside a longer name).
bool shows(BITMAP *b, const glyphs &g, int x0, int y0, int x1, int y1)
{
    if (g.on.empty())
        return false;
    std::vector<bool> stroke(g.w * g.h, false);
    for (auto [dx, dy] : g.on)
        stroke[dy * g.w + dx] = true;
    for (int y = y0; y + g.h <= y1; y++)
        for (int x = x0 + 2; x + g.w <= x1; x++) {
            bool all = true;
            for (int i = 0; i < g.w * g.h && all; i++)
                all = (getpixel(b, x + i % g.w, y + i / g.w) == 5) == stroke[i];
            if (all && getpixel(b, x - 2, y + g.h / 2) != 5)
                return true;
        }
    return false;
}

struct NewPlayer : game_test {};

}  // namespace

TEST_F(NewPlayer, CardNamesTheReboundKeyAndEscapeEnterResumes)
{
    start_past_title();
    enter("Down Return");  // Options (Continue Game is a label before any game)
    press("Down");
    press("Down");
    enter("Return");  // Controls
    for (int i = 0; i < 7; i++)
        press("Down");  // Controller, Left ... Strafe Right, then Button A
    BITMAP *before = shot("new-player-01-binding-before.png");
    ASSERT_NE(before, nullptr);
    press("Return", 400ms);
    press("q", 400ms);
    BITMAP *after = shot("new-player-02-binding-after.png");
    ASSERT_NE(after, nullptr);

    // The Button A row is the band of lines inside the box whose binding text changed (the
    // stars above the box and the ticker below it move on their own).
    int top = -1, bottom = -1;
    for (int y = 50; y < 175; y++) {
        bool differs = false;
        for (int x = 176; x < 300 && !differs; x++)
            differs = getpixel(before, x, y) != getpixel(after, x, y);
        if (differs && top < 0)
            top = y;
        if (differs)
            bottom = y + 1;
        else if (top >= 0)
            break;
    }
    ASSERT_GE(top, 0) << "the Button A row did not change";
    const glyphs old_name = binding_text(before, top - 1, bottom + 1);
    const glyphs new_name = binding_text(after, top - 1, bottom + 1);
    ASSERT_FALSE(new_name.on.empty());
    destroy_bitmap(before);
    destroy_bitmap(after);

    enter("Escape");
    enter("Escape");
    press("Up");      // from Options to New Game (Continue Game is still a label)
    enter("Return");  // New Game
    std::this_thread::sleep_for(1500ms);
    BITMAP *card = shot("new-player-03-controls-card.png");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(shows(card, new_name, 0, 0, 250, 168)) << "the card names the new key";
    EXPECT_FALSE(shows(card, old_name, 0, 0, 250, 168)) << "the card names the old key";
    destroy_bitmap(card);

    // The first input puts the card away.
    g->hold("Up", 500ms);
    std::this_thread::sleep_for(200ms);
    BITMAP *played = g->screenshot();
    ASSERT_NE(played, nullptr);
    EXPECT_FALSE(shows(played, new_name, 0, 0, 250, 168)) << "the first input leaves the card up";
    destroy_bitmap(played);
    enter("Escape");
    BITMAP *menu = shot("new-player-04-paused-menu.png");
    ASSERT_NE(menu, nullptr);
    destroy_bitmap(menu);
    enter("Return");  // the menu opens on Continue Game: the same battle goes on
    BITMAP *resumed = shot("new-player-05-resumed.png");
    ASSERT_NE(resumed, nullptr);
    int panel = 0;
    for (int y = 168; y < 200; y++)
        for (int x = 0; x < 320; x++)
            panel += getpixel(resumed, x, y) == 2;
    EXPECT_GT(panel, 2000) << "the battle's head-up panel";
    // A New Game would have built a new battlefield and shown the card again.
    EXPECT_FALSE(shows(resumed, new_name, 0, 0, 250, 168)) << "a new battle, not the paused one";
    destroy_bitmap(resumed);

    enter("Escape");
    for (int i = 0; i < 4; i++)
        press("Down");  // from Continue Game: Options, About, Replays, Exit
    g->key("Return");
    EXPECT_EQ(g->wait_exit(), 0) << g->stderr_text();
    EXPECT_NE(g->read("allegro.cfg").find("game_speed = 100"), std::string::npos);
}

// Contrast 0 makes the game one flat colour; the menus keep a readable ramp regardless, and
// the battle shows the setting as it is.
TEST_F(NewPlayer, ContrastZeroLeavesTheSettingsScreenReadable)
{
    options o;
    o.config = "[GFX]\ncontrast = 0\n";
    start_past_title(o);
    enter("Down Return");  // Options
    enter("Return");       // Graphics
    PALETTE pal;
    BITMAP *b = shot("new-player-06-contrast-0-gfx-settings.png", pal);
    ASSERT_NE(b, nullptr);
    const auto level = [&](int i) { return pal[i].r + pal[i].g + pal[i].b; };
    // Text in colour 5 (or 4 unselected) over the box's colour 2, about as far apart as
    // with the default colours (45 and 30 in the sum of the 6-bit channels).
    EXPECT_GE(level(5) - level(2), 36) << "text and box must differ";
    EXPECT_GE(level(4) - level(2), 24);
    destroy_bitmap(b);

    enter("Escape");
    enter("Escape");
    press("Up");
    enter("Return");  // New Game: the battle as set, flat
    std::this_thread::sleep_for(1500ms);
    b = shot("new-player-07-contrast-0-battle.png", pal);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(level(5), level(2)) << "the battle keeps the player's colours";
    destroy_bitmap(b);
    g->key("Escape");
    std::this_thread::sleep_for(800ms);
    enter("Escape");
    EXPECT_EQ(g->wait_exit(), 0);
}
