// Transitions: how many ticks they last, the four pieces drawn one tick ahead, and
// pictures of no state or no picture at all.
#include <gtest/gtest.h>

#include "core/settings.h"
#include "display/transition.h"

namespace {

// Every column of the old picture has its own colour, and so has every column of the new.
int old_colour(int x)
{
    return 1 + x % 100;
}
int new_colour(int x)
{
    return 101 + x % 100;
}

void draw_old(BITMAP *b)
{
    for (int x = 0; x < b->w; x++)
        vline(b, x, 0, b->h - 1, old_colour(x));
}
void draw_new(BITMAP *b)
{
    for (int x = 0; x < b->w; x++)
        vline(b, x, 0, b->h - 1, new_colour(x));
}

int no_id()
{
    return 0;
}
void no_init() {}
int no_logic()
{
    return 0;
}

state old_state = {no_id, no_init, nullptr, no_logic, draw_old};
state new_state = {no_id, no_init, nullptr, no_logic, draw_new};

struct TransitionTest : ::testing::Test {
    game_settings saved = settings;
    void TearDown() override { settings = saved; }
};

// What column x of a 320-wide target shows when the opening is 2h; -1 for colour 0 of none.
int expected_column(int x, int h, bool from, bool to)
{
    const int half = 160;
    if (x < half - h)
        return from ? old_colour(x + h) : 0;
    if (x >= half + h)
        return from ? old_colour(x - h) : 0;
    if (x < half)
        return to ? new_colour(x - (half - h)) : 0;
    return to ? new_colour(320 - h + (x - half)) : 0;
}

}  // namespace

TEST_F(TransitionTest, LastsThreeTenthsOfASecondOfTicks)
{
    // Single precision: 30 steps of 0.01f and 15 of 0.02f both sum to 0.29999998, just
    // below 0.3f, so the end comes one update after the nominal 30 and 15.
    const struct {
        int rate, updates;
    } cases[] = {{100, 31}, {50, 16}, {10, 3}};
    for (const auto &c : cases) {
        settings.logic_framerate = c.rate;
        transition *t = transition_create(nullptr, nullptr, 0.3f);
        int updates = 1;
        while (transition_update(t) == 1)
            ASSERT_LT(++updates, 100);
        EXPECT_EQ(updates, c.updates) << c.rate << " ticks per second";
        transition_destroy(t);
    }
}

TEST_F(TransitionTest, PiecesPartAtTheCentreOneTickAhead)
{
    settings.logic_framerate = 100;
    // Opening after k updates: (k + 1) * 0.01 * 320 / 0.3, truncated; h is half of it.
    const struct {
        state *from, *to;
        int updates, h;
    } cases[] = {
        {&old_state, &new_state, 0, 5},   // 10.67
        {&old_state, &new_state, 4, 26},  // 53.33
        {&old_state, &new_state, 9, 53},  // 106.67
        {nullptr, &new_state, 4, 26},     // from none: the new picture out of colour 0
        {&old_state, nullptr, 9, 53},     // to none: the old one parts over colour 0
    };
    BITMAP *target = create_bitmap_ex(8, 320, 200);
    for (const auto &c : cases) {
        transition *t = transition_create(c.from, c.to, 0.3f);
        for (int i = 0; i < c.updates; i++)
            transition_update(t);
        clear_to_color(target, 255);
        transition_draw(target, t);
        for (int x = 0; x < 320; x++)
            for (int y : {0, 199})
                ASSERT_EQ(getpixel(target, x, y), expected_column(x, c.h, c.from, c.to))
                    << "h " << c.h << " column " << x;
        transition_destroy(t);
    }
    destroy_bitmap(target);
}

TEST_F(TransitionTest, EveryStageAt100And50TicksOpensWithoutShifting)
{
    // Each drawn stage against a reference whose halves never pass the centre: the opening
    // is worked out as the shell's float sum gives it and held to the picture's width.
    BITMAP *target = create_bitmap_ex(8, 320, 200);
    for (int rate : {100, 50}) {
        settings.logic_framerate = rate;
        const float step = 1.0f / static_cast<float>(rate);
        transition *t = transition_create(&old_state, &new_state, 0.3f);
        float elapsed = 0.0f;
        int stages = 0;
        bool whole_at_the_end = false;
        do {
            const int opening = static_cast<int>((elapsed + step) * 320.0f / 0.3f);
            const int h = opening / 2 < 160 ? opening / 2 : 160;
            clear_to_color(target, 255);
            transition_draw(target, t);
            for (int x = 0; x < 320; x++)
                ASSERT_EQ(getpixel(target, x, 100), expected_column(x, h, true, true))
                    << rate << " ticks/s, stage " << stages << ", h " << h << ", column " << x;
            whole_at_the_end = h == 160;
            elapsed += step;
            stages++;
        } while (transition_update(t) == 1);
        // The last stage drawn (before the update that ends it) runs past the width.
        EXPECT_TRUE(whole_at_the_end) << rate;
        EXPECT_EQ(stages, rate == 100 ? 31 : 16);
        transition_destroy(t);
    }
    destroy_bitmap(target);
}

TEST_F(TransitionTest, TheLastStageShowsTheNewPictureWholeOnAnOddWidth)
{
    settings.logic_framerate = 100;
    BITMAP *target = create_bitmap_ex(8, 319, 200);
    transition *t = transition_create(&old_state, &new_state, 0.3f);
    for (int i = 0; i < 29; i++)
        transition_update(t);
    clear_to_color(target, 255);
    transition_draw(target, t);
    for (int x = 0; x < 319; x++)
        ASSERT_EQ(getpixel(target, x, 0), new_colour(x)) << x;
    transition_destroy(t);
    destroy_bitmap(target);
}

TEST_F(TransitionTest, AMissingPictureLeavesItsPiecesUndrawn)
{
    settings.logic_framerate = 100;
    transition *t = transition_create(&old_state, &new_state, 0.3f);
    destroy_bitmap(t->from_picture);
    t->from_picture = nullptr;
    BITMAP *target = create_bitmap_ex(8, 320, 200);
    clear_to_color(target, 255);
    transition_draw(target, t);
    for (int x = 0; x < 320; x++) {
        const bool opening = x >= 155 && x < 165;
        EXPECT_EQ(getpixel(target, x, 50), opening ? expected_column(x, 5, true, true) : 255) << x;
    }
    transition_destroy(t);
    transition_destroy(nullptr);
    destroy_bitmap(target);
}
