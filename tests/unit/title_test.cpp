// The title card: how long it stays, keys that skip or end, and where its texts slide.
#include <gtest/gtest.h>

#include "menu/title.h"
#include "menu_fixture.h"

using namespace menu_fixture;

namespace {

using TitleTest = MenuEnvironment;

// Ticks until the single-precision sum of 1/rate steps is no longer below 4.
int reference_ticks(int rate)
{
    float t = 0.0f;
    int n = 0;
    do {
        t += 1.0f / static_cast<float>(rate);
        n++;
    } while (t < 4.0f);
    return n;
}

// The pixels of one colour in the target, as a mask compared with a reference drawing.
bool same_pixels_of(int colour, BITMAP *got, BITMAP *want)
{
    for (int y = 0; y < got->h; y++)
        for (int x = 0; x < got->w; x++)
            if ((getpixel(got, x, y) == colour) != (getpixel(want, x, y) == colour))
                return false;
    return true;
}

}  // namespace

TEST_F(TitleTest, StaysFourSecondsOfTicksAtAnyRate)
{
    const struct {
        int rate, low, high;
    } cases[] = {{100, 399, 401}, {50, 199, 201}, {30, 119, 121}};
    for (const auto &c : cases) {
        settings.logic_framerate = c.rate;
        state title{};
        title_state(&title);
        EXPECT_EQ(title.id(), 10);
        title.init();
        EXPECT_EQ(title_time, 0.0f);
        EXPECT_EQ(title_duration, 4.0f);
        int ticks = 1;
        while (title.logic() == 10)
            ASSERT_LT(++ticks, 1000);
        EXPECT_EQ(ticks, reference_ticks(c.rate));
        EXPECT_GE(ticks, c.low);
        EXPECT_LE(ticks, c.high);
    }
}

TEST_F(TitleTest, AnyKeySkipsToTheMenuAndEscEnds)
{
    state title{};
    title_state(&title);
    const struct {
        int key, ascii, next;
    } cases[] = {{KEY_SPACE, ' ', 0}, {KEY_A, 'a', 0}, {KEY_ESC, 27, -1}};
    for (const auto &c : cases) {
        title.init();
        press(c.key, c.ascii);
        press(KEY_ESC);
        EXPECT_EQ(title.logic(), c.next) << "on the first tick, during the blank";
        clear_keybuf();  // as the change of screen does
    }
}

TEST_F(TitleTest, LinesSlideIntoTheCentreOverTheVersion)
{
    // The built-in font: 8 pixels per character and 8 high. First line 21 characters (168 px).
    const char *first = "A Tallybrook '05 game";
    const char *second = "by Velmorth";
    const struct {
        int w, h;
        float t;
        int x1, y1;  // centre and top of the first line
        int y2;      // top of the second line, -1 when not drawn yet
    } cases[] = {
        {320, 200, 0.75f, 76, 88, -1},  // d = 168 * (1 - 0.5) = 84
        {320, 200, 1.25f, 160, 88, -1}, {320, 200, 1.75f, 160, 88, 150},  // e = (200 - 100) * 0.5
        {320, 200, 3.0f, 160, 88, 100}, {640, 480, 3.0f, 320, 228, 240},
    };
    for (const auto &c : cases) {
        BITMAP *got = create_bitmap_ex(8, c.w, c.h);
        BITMAP *want = create_bitmap_ex(8, c.w, c.h);
        state title{};
        title_state(&title);
        title.init();
        title_time = c.t;
        title.draw(got);

        EXPECT_EQ(getpixel(got, 0, 0), 1) << "background";
        clear_to_color(want, 1);
        textout_centre_ex(want, font, first, c.x1, c.y1, 5, -1);
        if (c.y2 >= 0)
            textout_centre_ex(want, font, second, c.w / 2, c.y2, 5, -1);
        EXPECT_TRUE(same_pixels_of(5, got, want)) << "lines at t = " << c.t;

        clear_to_color(want, 1);
        textout_right_ex(want, font, "version 1.09", c.w - 1, c.h - 9, 2, -1);
        EXPECT_TRUE(same_pixels_of(2, got, want)) << "version at t = " << c.t;
        destroy_bitmap(got);
        destroy_bitmap(want);
    }
}

TEST_F(TitleTest, FirstHalfSecondIsBlank)
{
    BITMAP *target = create_bitmap_ex(8, 320, 200);
    clear_to_color(target, 7);
    state title{};
    title_state(&title);
    title.init();
    title_time = 0.49f;
    title.draw(target);
    for (int y = 0; y < target->h; y++)
        for (int x = 0; x < target->w; x++)
            ASSERT_EQ(getpixel(target, x, y), 0);
    destroy_bitmap(target);
}
