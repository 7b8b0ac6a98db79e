// Graphics set-up against the real X11 driver: the driver chain, the window-depth rule,
// and a repeated set-up leaving one driver and one data file.
#include <gtest/gtest.h>

#include <cstdio>

#include "display/graphics.h"
#include "shell/paths.h"
#include "shell/settings.h"

namespace {

struct GraphicsModeTest : ::testing::Test {
    void SetUp() override
    {
        settings = default_settings();
        settings.fullscreen = 0;
        settings.screen_width = 640;
        settings.screen_height = 400;
        std::snprintf(data_path, PATH_SIZE, "%s/game.dat", KESTRAWN_BUILD_DIR);
    }
    void TearDown() override
    {
        unload_game_data();
        if (active_driver.destroy)
            active_driver.destroy();
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        settings = default_settings();
    }
};

} // namespace

TEST_F(GraphicsModeTest, EveryDriverIdEndsWithABufferToDrawInto)
{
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
    EXPECT_NE(game_data, nullptr);
    EXPECT_EQ(small_font, game_data[37].dat);
    EXPECT_EQ(large_font, game_data[38].dat);
    EXPECT_EQ(SCREEN_W, 640);
    EXPECT_EQ(SCREEN_H, 400);
}

TEST_F(GraphicsModeTest, MissingDataKeepsTheModeAndReportsSix)
{
    std::snprintf(data_path, PATH_SIZE, "%s/no-such-file.dat", KESTRAWN_BUILD_DIR);
    EXPECT_EQ(setup_graphics(), ERROR_NO_DATA);
    EXPECT_NE(screen, nullptr);
    EXPECT_EQ(game_data, nullptr);
}
