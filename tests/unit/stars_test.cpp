// Star layers: tiling from offsets brought into (-w, 0], layer 0 drawn on top, and the same
// pixels as masked_blit gives on any 8-bit target.
#include <gtest/gtest.h>

#include <cstdlib>

#include "display/stars.h"

namespace {

// Checks drawing and movement of the star layers by setting single pixels in small tiles and
// reading the target back. The layers are global state, so each test starts from fresh 16 x 10
// pictures with zero offsets and speeds, and releases them afterwards. Tests put stars into the
// pictures, set offsets or speeds, then call draw_background or step_star_layers. Colour 0 is the
// see-through colour of 8-bit bitmaps, so a cleared picture draws nothing.
struct StarsTest : ::testing::Test {
    void SetUp() override
    {
        for (int k = 0; k < STAR_LAYER_COUNT; k++) {
            star_layers[k] = star_layer{};
            star_layers[k].picture = create_bitmap_ex(8, 16, 10);
            // A new bitmap's contents are undefined, and leftover bytes would show up as stars.
            clear_to_color(star_layers[k].picture, 0);
        }
    }
    void TearDown() override { release_star_layers(); }
};

}  // namespace

TEST_F(StarsTest, TilingStartsLeftOfTheTargetForAnyOffset)
{
    // One star at the tile's corner, only in layer 3.
    putpixel(star_layers[3].picture, 0, 0, 4);
    BITMAP *target = create_bitmap_ex(8, 64, 32);
    // The fraction is cut towards zero: -3.5 becomes -3, so the first star inside is at -3 + 16 =
    // 13. Rounding down would give 12.
    const struct {
        float x, y;
        int first_x, first_y;
    } cases[] = {
        {5.7f, 0, 5, 0},       // from 5 - 16: the copy at 5 is the first inside
        {-1000, -1000, 8, 0},  // -1000 brought into (-16, 0] is -8
        {16, 10, 0, 0},
        {-3.5f, 3.2f, 13, 3},
    };
    for (const auto &c : cases) {
        star_layers[3].x = c.x;
        star_layers[3].y = c.y;
        draw_background(target);
        for (int y = 0; y < target->h; y++)
            for (int x = 0; x < target->w; x++) {
                // With first_x 5 the stars stand at x = 5, 21, 37 and 53. Every other pixel must
                // be 0, which also catches stray copies.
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
    // All layers put a star on the same pixel, each in its own colour, so the colour read back
    // names the layer drawn last.
    for (int k = 0; k < STAR_LAYER_COUNT; k++)
        putpixel(star_layers[k].picture, 3, 3, k + 1);
    // Only layer 2 has a star here, so it must show through the empty pixels of layers 0 and 1.
    putpixel(star_layers[2].picture, 5, 5, 3);
    BITMAP *target = create_bitmap_ex(8, 16, 10);
    // Filled with a colour other than 0, so that the pixel at 0, 0 proves the drawing clears the
    // target itself.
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
    // Two steps show that the speeds add up: x goes 1, 1.5, 2 and y goes 0, -0.25, -0.5.
    step_star_layers();
    step_star_layers();
    EXPECT_FLOAT_EQ(star_layers[1].x, 2);
    EXPECT_FLOAT_EQ(star_layers[1].y, -0.5f);
}

TEST_F(StarsTest, SamePixelsAsMaskedBlitsOfEveryTile)
{
    // Sparse stars, some on the tiles' edges, in each layer's colour and one odd value.
    std::srand(3);
    for (int k = 0; k < STAR_LAYER_COUNT; k++) {
        for (int n = 0; n < 12; n++)
            putpixel(star_layers[k].picture, std::rand() % 16, std::rand() % 10, k + 1);
        // Set after the random stars so that nothing overwrites them: these corners reveal a tile
        // cut one pixel short.
        putpixel(star_layers[k].picture, 15, 9, k + 1);
        putpixel(star_layers[k].picture, 0, 9, 200);
        // x runs from -49.5 to 49.5, so fractions of both signs are covered.
        star_layers[k].x = static_cast<float>(std::rand() % 100 - 50) + 0.5f;
        star_layers[k].y = static_cast<float>(std::rand() % 100 - 50) - 0.25f;
    }
    BITMAP *parent = create_bitmap_ex(8, 70, 50);
    const struct {
        const char *name;
        int x, y, w, h;      // a sub-bitmap of parent, or parent itself for w = 0
        int cl, ct, cr, cb;  // clip rectangle, or none for cr = 0
    } cases[] = {
        {"whole", 0, 0, 0, 0, 0, 0, 0, 0},
        {"clipped", 0, 0, 0, 0, 5, 7, 41, 30},
        {"sub-bitmap", 9, 4, 33, 21, 0, 0, 0, 0},
        {"clipped sub-bitmap", 9, 4, 33, 21, 2, 3, 30, 19},
    };
    for (const auto &c : cases) {
        BITMAP *expected = create_bitmap_ex(8, 70, 50);
        // The "clipped" case leaves its clip rectangle on parent, and clearing obeys it. The reset
        // lets the fill reach every pixel.
        set_clip_rect(parent, 0, 0, parent->w - 1, parent->h - 1);
        clear_to_color(parent, 7);
        // A sub-bitmap shares its parent's pixels, so drawing outside it would show as a changed 7
        // in the parent.
        BITMAP *target = c.w ? create_sub_bitmap(parent, c.x, c.y, c.w, c.h) : parent;
        clear_to_color(expected, 7);
        BITMAP *reference = c.w ? create_sub_bitmap(expected, c.x, c.y, c.w, c.h) : expected;
        if (c.cr) {
            // The table's right and bottom edges are exclusive but set_clip_rect takes inclusive
            // ones: 5 to 41 becomes columns 5 to 40.
            set_clip_rect(target, c.cl, c.ct, c.cr - 1, c.cb - 1);
            set_clip_rect(reference, c.cl, c.ct, c.cr - 1, c.cb - 1);
        }
        // The drawing worked out with the library's own masked_blit, tile by tile.
        clear_to_color(reference, 0);
        for (int k = STAR_LAYER_COUNT - 1; k >= 0; k--) {
            // Gives a start from -16 to -1: 20.5 becomes 20, then 4, then -12. An offset of 0
            // gives -16, which only adds a column wholly outside the target.
            const int x0 = (static_cast<int>(star_layers[k].x) % 16 + 16) % 16 - 16;
            const int y0 = (static_cast<int>(star_layers[k].y) % 10 + 10) % 10 - 10;
            for (int y = y0; y < reference->h; y += 10)
                for (int x = x0; x < reference->w; x += 16)
                    masked_blit(star_layers[k].picture, reference, 0, 0, x, y, 16, 10);
        }
        draw_background(target);
        // Compares the whole parent, not just the target, so pixels outside the sub-bitmap or clip
        // are covered too.
        for (int y = 0; y < parent->h; y++)
            for (int x = 0; x < parent->w; x++)
                ASSERT_EQ(getpixel(parent, x, y), getpixel(expected, x, y))
                    << c.name << " at " << x << "," << y;
        // For w = 0 both names stand for the full bitmaps, which are destroyed below; destroying
        // them here would free them twice. Sub-bitmaps go before the parents whose pixels they
        // use.
        if (c.w) {
            destroy_bitmap(target);
            destroy_bitmap(reference);
        }
        destroy_bitmap(expected);
    }
    destroy_bitmap(parent);
}
