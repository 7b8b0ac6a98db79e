// Graphics set-up against the real X11 driver: the driver chain, the window-depth rule,
// and a repeated set-up leaving one driver and one data file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/paths.h"
#include "core/settings.h"
#include "core/data_objects.h"
#include "display/game_data.h"
#include "display/graphics.h"

namespace {

struct GraphicsModeTest : ::testing::Test {
    void SetUp() override
    {
        // Each test starts from the defaults in a 640 by 400 window, exactly twice the 320 by 200
        // buffer.
        settings = default_settings();
        settings.fullscreen = 0;
        settings.screen_width = 640;
        settings.screen_height = 400;
        std::snprintf(data_path, PATH_SIZE, "%s/game.dat", KESTRAWN_BUILD_DIR);
    }
    void TearDown() override
    {
        // The order matters: Allegro wants video bitmaps destroyed before the mode changes, so the
        // driver goes before set_gfx_mode. Its destroy pointer may be null when no driver was set
        // up.
        unload_game_data();
        if (active_driver.destroy)
            active_driver.destroy();
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        settings = default_settings();
    }
};

}  // namespace

TEST_F(GraphicsModeTest, EveryDriverIdEndsWithABufferToDrawInto)
{
    // Besides 1 to 3 the ids 0 and 7 are tried. Each set-up runs on top of the one before, without
    // a teardown between them.
    for (int id : {1, 2, 3, 0, 7}) {
        settings.update_driver_id = id;
        ASSERT_EQ(setup_graphics(), ERROR_NONE) << id;
        BITMAP *buffer = current_buffer();
        ASSERT_NE(buffer, nullptr) << "driver id " << id;
        // Without video memory pages the chain ends with double buffering.
        if (!is_video_bitmap(buffer)) {
            EXPECT_EQ(buffer->w, 320);
            EXPECT_EQ(buffer->h, 200);
        }
        active_driver.show();
    }
}

TEST_F(GraphicsModeTest, WindowUsesTheDesktopDepthUnlessEightBitsAreAsked)
{
    // The asked depth of 16 is only a request for a window: set-up writes the depth it really used
    // back into the settings.
    settings.bit_depth = 16;
    ASSERT_EQ(setup_graphics(), ERROR_NONE);
    EXPECT_EQ(settings.bit_depth, desktop_color_depth());
    EXPECT_EQ(bitmap_color_depth(screen), settings.bit_depth);

    settings.bit_depth = 8;
    ASSERT_EQ(setup_graphics(), ERROR_NONE);
    EXPECT_EQ(settings.bit_depth, 8);
    EXPECT_EQ(bitmap_color_depth(screen), 8);
}

TEST_F(GraphicsModeTest, SetUpAgainKeepsOneDataFileAndFonts)
{
    ASSERT_EQ(setup_graphics(), ERROR_NONE);
    DATAFILE *first = game_data;
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(setup_graphics(), ERROR_NONE);
    // The first pointer is not compared with the new one, because a reload may reuse the same
    // address. What counts is that the fonts point into the data now loaded.
    EXPECT_NE(game_data, nullptr);
    EXPECT_EQ(small_font, game_data[OBJ_SMALL_FONT].dat);
    EXPECT_EQ(large_font, game_data[38].dat);
    EXPECT_EQ(SCREEN_W, 640);
    EXPECT_EQ(SCREEN_H, 400);
}

TEST_F(GraphicsModeTest, MissingDataKeepsTheModeAndReportsSix)
{
    // Set-up still opens the mode when the data cannot be read, so there is a screen left to
    // report the error on.
    std::snprintf(data_path, PATH_SIZE, "%s/no-such-file.dat", KESTRAWN_BUILD_DIR);
    EXPECT_EQ(setup_graphics(), ERROR_NO_DATA);
    EXPECT_NE(screen, nullptr);
    EXPECT_EQ(game_data, nullptr);
}

// Whatever depth the screen has, the game draws palette indices into an 8-bit buffer and
// the screen shows the palette's colours: six bands of colours 0..5, scaled twice.
TEST_F(GraphicsModeTest, EveryDepthShowsThePaletteColoursOfTheBuffer)
{
    const struct {
        int fullscreen, depth;
    } cases[] = {{0, 32}, {0, 8}, {1, 32}, {1, 24}, {1, 16}, {1, 15}, {1, 8}};
    for (const auto &c : cases) {
        settings.fullscreen = c.fullscreen;
        settings.bit_depth = c.depth;
        settings.screen_width = 640;
        // Full screen uses 480 lines, which leaves a border above and below the 400 lines of the
        // doubled buffer.
        settings.screen_height = c.fullscreen ? 480 : 400;
        // Driver 1 comes last and is the one that shows the bands below. The other two are checked
        // for the depth of their buffer only.
        for (int id : {3, 2, 1}) {
            settings.update_driver_id = id;
            ASSERT_EQ(setup_graphics(), ERROR_NONE) << c.depth;
            EXPECT_EQ(bitmap_color_depth(current_buffer()), 8) << c.depth << " driver " << id;
        }
        const int depth = bitmap_color_depth(screen);
        // Compared with the settings and not with the row, since a window asked for 32 bits gets
        // the desktop's depth.
        EXPECT_EQ(depth, settings.bit_depth);
        BITMAP *buffer = current_buffer();
        ASSERT_EQ(buffer->w, 320);
        for (int i = 0; i < 6; i++)
            rectfill(buffer, i * 50, 0, i * 50 + 49, 199, i);
        active_driver.show();

        PALETTE palette;
        get_palette(palette);
        // 40 lines of border at 480 lines, none at 400.
        const int top = (SCREEN_H - 400) / 2;
        for (int i = 0; i < 6; i++) {
            // Reads the middle of each band at double size: band 2 spans 100 to 149 in the buffer
            // and is read at x = (100 + 25) * 2 = 250.
            const int p = getpixel(screen, (i * 50 + 25) * 2, top + 200);
            const std::string where = "colour " + std::to_string(i) + " at " +
                                      std::to_string(depth) + " bits, fullscreen " +
                                      std::to_string(c.fullscreen);
            // At 8 bits a screen pixel is the palette index itself, so no colours need to be
            // compared.
            if (depth == 8) {
                EXPECT_EQ(p, i) << where;
                continue;
            }
            // The palette's 6-bit values, kept to the bits the depth has per channel.
            const int red_bits = depth <= 16 ? 5 : 6, green_bits = depth == 16 ? 6 : red_bits;
            // Both sides are cut to the same number of bits. With 5 bits, the 8-bit value from
            // getr_depth loses 3 and the 6-bit palette value loses 1.
            EXPECT_EQ(getr_depth(depth, p) >> (8 - red_bits), palette[i].r >> (6 - red_bits))
                << where;
            EXPECT_EQ(getg_depth(depth, p) >> (8 - green_bits), palette[i].g >> (6 - green_bits))
                << where;
            EXPECT_EQ(getb_depth(depth, p) >> (8 - red_bits), palette[i].b >> (6 - red_bits))
                << where;
        }
    }
}
