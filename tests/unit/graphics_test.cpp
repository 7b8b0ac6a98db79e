// Graphics set-up pieces that need no display: error texts, buffer placement, depth
// fall-back, and the check that refuses an incomplete game.dat.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/data_objects.h"
#include "core/paths.h"
#include "display/game_data.h"
#include "display/graphics.h"
#include "display/update_drivers.h"
#include "temp_dir.h"

TEST(Graphics, ErrorTexts)
{
    const struct {
        int code;
        const char *text;
    } cases[] = {
        {0, "OK"},
        {2, "can't find suitable screen update driver"},
        {3, "ran out of memory"},
        {4, "not enough VRAM"},
        {5, "triple buffering not supported"},
        {6, "can't load data"},
        {7, "unknown"},
        {-1, "unknown"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(error_text(c.code), c.text) << c.code;
    // Code 1 has no fixed text: its message is whatever Allegro's global allegro_error buffer
    // holds, so the buffer is filled before the lookup.
    std::strcpy(allegro_error, "the library's own words");
    EXPECT_STREQ(error_text(1), "the library's own words");
}

TEST(Graphics, DoubleBufferScalesByWholeTimesAndCentresVertically)
{
    // The scale is the whole number of times 320 goes into the width, but at least 1. The height
    // is 200 times the scale, and top is half of what remains of the screen height. At 959x500 the
    // scale is 2, the height 400 and top (500 - 400) / 2 = 50. A picture taller than the screen
    // gets a negative top: 960x300 gives (300 - 600) / 2 = -150. An odd remainder rounds toward
    // zero, so height 1 gives -99.
    const struct {
        int w, h, scale, top, height;
    } cases[] = {
        {320, 200, 1, 0, 200},
        {320, 240, 1, 20, 200},
        {640, 480, 2, 40, 400},
        {640, 400, 2, 0, 400},
        {1280, 960, 4, 80, 800},
        {1280, 800, 4, 0, 800},
        {800, 600, 2, 100, 400},
        {959, 500, 2, 50, 400},
        {960, 300, 3, -150, 600},
        // Narrower than the picture: unscaled, centred as on wider screens.
        {256, 240, 1, 20, 200},
        {200, 200, 1, 0, 200},
        {1, 1, 1, -99, 200},
    };
    for (const auto &c : cases) {
        const buffer_placement p = place_buffer(c.w, c.h, 320, 200);
        EXPECT_EQ(p.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(p.top, c.top) << c.w << "x" << c.h;
        EXPECT_EQ(p.height, c.height) << c.w << "x" << c.h;
    }
}

TEST(Graphics, DepthFallBacks)
{
    // Each pair is a depth and its substitute: 15 and 16 swap, as do 24 and 32, 8 has none and
    // yields 0, and the unlisted depths 12 and 0 yield 16.
    const int cases[][2] = {{16, 15}, {24, 32}, {32, 24}, {8, 0}, {15, 16}, {12, 16}, {0, 16}};
    for (const auto &c : cases)
        EXPECT_EQ(alternative_depth(c[0]), c[1]) << c[0];
}

namespace {

// An in-memory data file with the kinds the game expects at every index.
struct fake_data {
    std::vector<DATAFILE> objects;
    // One bitmap and one sample serve every entry of their kind, so the destructor frees them
    // through these members, once each, and not by walking the objects.
    BITMAP *picture = create_bitmap_ex(8, 16, 16);
    SAMPLE *sound = create_sample(8, 0, 11025, 10);

    explicit fake_data(int count)
    {
        for (int i = 0; i < count; i++) {
            DATAFILE d{};
            if (i == OBJ_SMALL_FONT || i == OBJ_LARGE_FONT) {
                d.type = DAT_FONT;
                d.dat = font;
            } else if (i >= OBJ_SND_MENU) {
                d.type = DAT_SAMPLE;
                d.dat = sound;
            } else {
                d.type = DAT_BITMAP;
                d.dat = picture;
            }
            objects.push_back(d);
        }
        // The end marker follows the last object, so a list that is too short can be recognised
        // without a separate count.
        DATAFILE end{};
        end.type = DAT_END;
        objects.push_back(end);
    }
    ~fake_data()
    {
        destroy_bitmap(picture);
        destroy_sample(sound);
    }
};

}  // namespace

TEST(Graphics, DataFileMustHoldEveryObjectOfItsKind)
{
    // Objects 0 to 56 are needed, so 57 entries are just enough and extra ones do no harm. Each
    // temporary lives until its whole statement ends, which keeps the pointer valid during the
    // call.
    EXPECT_TRUE(game_data_is_complete(fake_data(57).objects.data()));
    EXPECT_TRUE(game_data_is_complete(fake_data(60).objects.data()));
    EXPECT_FALSE(game_data_is_complete(fake_data(56).objects.data()));
    EXPECT_FALSE(game_data_is_complete(nullptr));

    for (int index : {0, 22, int(OBJ_SMALL_FONT), int(OBJ_LARGE_FONT), 41, 56}) {
        fake_data wrong(57);
        // Only the type tag changes; dat still points to the original object.
        wrong.objects[index].type = index >= OBJ_SND_MENU ? DAT_BITMAP : DAT_SAMPLE;
        EXPECT_FALSE(game_data_is_complete(wrong.objects.data())) << index;
    }
    // Objects the game never reads may be of any kind.
    fake_data loose(57);
    loose.objects[39].type = DAT_DATA;
    loose.objects[44].type = DAT_DATA;
    EXPECT_TRUE(game_data_is_complete(loose.objects.data()));
}

TEST(Graphics, LoadingRefusesBadFilesWithCodeSix)
{
    temp_dir dir;
    dir.write("empty.dat", "");
    dir.write("noise.dat", std::string(4096, '\x5a'));
    for (const char *name : {"missing.dat", "empty.dat", "noise.dat"}) {
        // load_game_data takes no argument, so the path is passed through the global data_path.
        std::snprintf(data_path, PATH_SIZE, "%s", dir.file(name).c_str());
        EXPECT_EQ(load_game_data(), ERROR_NO_DATA) << name;
        EXPECT_EQ(game_data, nullptr);
    }
}

TEST(Graphics, TheBuiltDataFileLoads)
{
    std::snprintf(data_path, PATH_SIZE, "%s/game.dat", KESTRAWN_BUILD_DIR);
    ASSERT_EQ(load_game_data(), ERROR_NONE);
    EXPECT_NE(small_font, nullptr);
    EXPECT_NE(large_font, nullptr);
    unload_game_data();
    EXPECT_EQ(game_data, nullptr);
}
