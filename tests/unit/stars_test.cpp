// Star layers: tiling from offsets brought into (-w, 0], and layer 0 drawn on top.
#include <gtest/gtest.h>

#include "display/stars.h"

namespace {

struct StarsTest : ::testing::Test {
    void SetUp() override
    {
        for (int k = 0; k < STAR_LAYER_COUNT; k++) {
            star_layers[k] = star_layer{};
            star_layers[k].picture = create_bitmap_ex(8, 16, 10);
            clear_to_color(star_layers[k].picture, 0);
        }
    }
    void TearDown() override { release_star_layers(); }
};

} // namespace

TEST_F(StarsTest, TilingStartsLeftOfTheTargetForAnyOffset)
{
    // One star at the tile's corner, only in layer 3.
    putpixel(star_layers[3].picture, 0, 0, 4);
    BITMAP *target = create_bitmap_ex(8, 64, 32);
    const struct {
        float x, y;
        int first_x, first_y;
    } cases[] = {
        {5.7f, 0, 5, 0},      // from 5 - 16: the copy at 5 is the first inside
        {-1000, -1000, 8, 0}, // -1000 brought into (-16, 0] is -8
        {16, 10, 0, 0},
        {-3.5f, 3.2f, 13, 3},
    };
    for (const auto &c : cases) {
        star_layers[3].x = c.x;
        star_layers[3].y = c.y;
        draw_background(target);
        for (int y = 0; y < target->h; y++)
            for (int x = 0; x < target->w; x++) {
                const bool star = (x - c.first_x) % 16 == 0 && (y - c.first_y) % 10 == 0 &&
                                  x >= c.first_x && y >= c.first_y;
                ASSERT_EQ(getpixel(target, x, y), star ? 4 : 0)
                    << "offset " << c.x << "," << c.y << " at " << x << "," << y;
            }
    }
    destroy_bitmap(target);
}

TEST_F(StarsTest, LowerLayersCoverHigherOnes)
{
    for (int k = 0; k < STAR_LAYER_COUNT; k++)
        putpixel(star_layers[k].picture, 3, 3, k + 1);
    putpixel(star_layers[2].picture, 5, 5, 3);
    BITMAP *target = create_bitmap_ex(8, 16, 10);
    clear_to_color(target, 5);
    draw_background(target);
    EXPECT_EQ(getpixel(target, 3, 3), 1);
    EXPECT_EQ(getpixel(target, 5, 5), 3);
    EXPECT_EQ(getpixel(target, 0, 0), 0);  // cleared first
    destroy_bitmap(target);
}

TEST_F(StarsTest, StepMovesByTheSpeeds)
{
    star_layers[1].x = 1;
    star_layers[1].vx = 0.5f;
    star_layers[1].vy = -0.25f;
    step_star_layers();
    step_star_layers();
    EXPECT_FLOAT_EQ(star_layers[1].x, 2);
    EXPECT_FLOAT_EQ(star_layers[1].y, -0.5f);
}
