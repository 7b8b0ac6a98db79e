// The welcome ticker: its text, one pixel every third tick, re-entry from the right, and
// the strip along the bottom of whatever target it is drawn into.
#include <gtest/gtest.h>

#include <string>

#include "menu/ticker.h"
#include "menu_fixture.h"

using namespace menu_fixture;

namespace {

// Runs the ticker through its global state: ticker_init builds the text and resets scroll and
// phase, ticker_update advances them, and ticker_draw paints the strip for the current scroll. The
// menu environment is set up before the ticker and torn down after it. Tests set ticker_scroll and
// ticker_phase directly to reach late positions without thousands of updates.
struct TickerTest : MenuEnvironment {
    void SetUp() override
    {
        MenuEnvironment::SetUp();
        ticker_init();
    }
    void TearDown() override
    {
        ticker_release();
        MenuEnvironment::TearDown();
    }
};

}  // namespace

TEST_F(TickerTest, HoldsTheWelcomeTextWithFortyTwoSpacesAfterEachSentence)
{
    const std::string gap(42, ' ');
    const std::string want =
        "Welcome to Kestrawn, a game created in 72 hours by Velmorth for Tallybrook 2005." + gap +
        "War is raging outside and the only way to achieve peace is to kill everyone and "
        "everything in sight." +
        gap + "Take your gun and kill for peace." + gap +
        "Only when you are the only one left alive can peace reign over the world." + gap;
    ASSERT_NE(ticker_text, nullptr);
    EXPECT_EQ(std::string(ticker_text), want);
    EXPECT_EQ(ticker_length, static_cast<int>(want.size()));
    EXPECT_EQ(ticker_width, 8 * static_cast<int>(want.size()));
    EXPECT_EQ(ticker_scroll, 0);
    EXPECT_EQ(ticker_phase, 0);

    ticker_release();
    EXPECT_EQ(ticker_text, nullptr);
    // A second release must be harmless, and TearDown adds a third.
    ticker_release();
}

TEST_F(TickerTest, MovesOnePixelEveryThirdTickAndReentersFromTheRight)
{
    // The scroll moves on the third call of each group, so the first two calls leave it at 0.
    const int expected[] = {0, 0, 1, 1, 1, 2, 2, 2, 3};
    for (int s : expected) {
        ticker_update();
        EXPECT_EQ(ticker_scroll, s);
    }

    ticker_scroll = ticker_width - 2;
    ticker_phase = 0;
    for (int i = 0; i < 3; i++)
        ticker_update();
    EXPECT_EQ(ticker_scroll, ticker_width - 1);
    for (int i = 0; i < 3; i++)
        ticker_update();
    // The text is drawn at x = -scroll, so -320 puts it just past the right edge of a 320-pixel
    // target.
    EXPECT_EQ(ticker_scroll, -320) << "whole text gone: it enters again at x = 320";
    EXPECT_EQ(ticker_phase, 0);
}

TEST_F(TickerTest, StripFollowsTheBottomEdgeAndTheTextItsScroll)
{
    const struct {
        int w, h, scroll;
    } cases[] = {
        {320, 200, 0}, {320, 200, 13}, {640, 480, 500}, {320, 200, -310}, {320, 200, -320}};
    for (const auto &c : cases) {
        BITMAP *got = create_bitmap_ex(8, c.w, c.h);
        BITMAP *want = create_bitmap_ex(8, c.w, c.h);
        // Colour 9 fills both bitmaps, so any pixel drawn above the strip shows up as a
        // difference.
        clear_to_color(got, 9);
        clear_to_color(want, 9);
        ticker_scroll = c.scroll;
        ticker_draw(got);

        // For a height of 200, ty is 192: rows 190 and 191 are colour 0, and rows 192 to 199 hold
        // the text on colour 2.
        const int ty = c.h - 8;
        hline(want, 0, ty - 2, c.w - 1, 0);
        hline(want, 0, ty - 1, c.w - 1, 0);
        rectfill(want, 0, ty, c.w - 1, c.h - 1, 2);
        textout_ex(want, font, ticker_text, -c.scroll, ty, 0, -1);
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++)
                ASSERT_EQ(getpixel(got, x, y), getpixel(want, x, y))
                    << "scroll " << c.scroll << " at " << x << "," << y;
        destroy_bitmap(got);
        destroy_bitmap(want);
    }
}
