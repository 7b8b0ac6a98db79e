// game.dat as built from assets/: every object the game indexes has the kind,
// size and pixel values it is drawn with.
#include <allegro.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "core/data_objects.h"

namespace {

// The data file is loaded once for the whole suite into a static pointer that the tests share and
// only read, and it is unloaded after the last of them. SetUp runs before each test and fails it
// when the load gave nothing, so the test bodies can use the pointer directly. They walk the
// objects by index, first comparing kinds and then looking at the pixels of pictures and of
// printed text.
class GameData : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Must come before the load: the library may otherwise convert pictures to another colour
        // depth while loading, and the pixel tests need their stored 8-bit values.
        set_color_conversion(COLORCONV_NONE);
        data = load_datafile((std::string(KESTRAWN_BUILD_DIR) + "/game.dat").c_str());
    }
    static void TearDownTestSuite()
    {
        if (data)
            unload_datafile(data);
        data = nullptr;
    }
    void SetUp() override { ASSERT_NE(data, nullptr) << "game.dat missing or unreadable"; }

    static int count()
    {
        int n = 0;
        // The array is closed by an entry of type DAT_END, which is not counted.
        while (data[n].type != DAT_END)
            ++n;
        return n;
    }
    static BITMAP *bitmap(int i) { return static_cast<BITMAP *>(data[i].dat); }
    static FONT *font_at(int i) { return static_cast<FONT *>(data[i].dat); }

    static DATAFILE *data;
};

DATAFILE *GameData::data = nullptr;

TEST_F(GameData, HoldsEveryIndexedObjectWithItsKind)
{
    // The highest index used below is 56, so at least 57 objects must exist before any is touched.
    // An ASSERT ends the test here instead of reading past the end.
    ASSERT_GE(count(), 57);
    for (int i = 0; i <= 36; ++i)
        EXPECT_EQ(data[i].type, DAT_BITMAP) << "object " << i;
    EXPECT_EQ(data[37].type, DAT_FONT);
    EXPECT_EQ(data[38].type, DAT_FONT);
    for (int i = 40; i <= 56; ++i) {
        if (i != 44) {
            EXPECT_EQ(data[i].type, DAT_SAMPLE) << "object " << i;
        }
    }
}

// The table the game, the data tools and the checks share describes the file as built.
TEST_F(GameData, TheObjectTableGivesEachObjectItsKindAndAName)
{
    ASSERT_GE(count(), DATA_OBJECT_COUNT);
    // Names have to be unique among sounds and among the other objects separately. The flag in the
    // pair keeps the two groups apart, so a sound and a picture may share a name.
    std::set<std::pair<int, std::string>> names;
    for (int i = 0; i < DATA_OBJECT_COUNT; ++i) {
        const data_object_info &o = data_objects[i];
        EXPECT_EQ(o.index, i);
        // Every kind that is neither a font nor one of the two sample kinds is expected to be a
        // bitmap.
        int type = DAT_BITMAP;
        if (o.kind == OBJECT_FONT)
            type = DAT_FONT;
        else if (o.kind == OBJECT_SAMPLE || o.kind == OBJECT_SPARE_SAMPLE)
            type = DAT_SAMPLE;
        EXPECT_EQ(data[i].type, type) << "object " << i << " " << o.name;
        const bool sound = type == DAT_SAMPLE;
        // insert reports false in second when the pair is already there, which is how a repeated
        // name is caught.
        EXPECT_TRUE(names.insert({sound, o.name}).second) << "name used twice: " << o.name;
    }
}

TEST_F(GameData, PicturesAre8BitShadesWithTheSizesTheyAreDrawnAt)
{
    ASSERT_GE(count(), 37);
    for (int i = 0; i <= 36; ++i) {
        ASSERT_EQ(data[i].type, DAT_BITMAP) << "object " << i;
        BITMAP *b = bitmap(i);
        // The loops below read one byte per pixel straight from the bitmap's lines, which is right
        // only at this depth.
        ASSERT_EQ(bitmap_color_depth(b), 8) << "object " << i;
        // Objects 10 to 15 must be 8 by 8 and the head-up icons at most 30 by 20. The others are
        // 16 by 16, except object 9, the star pattern, whose size is left open.
        const bool bullet = i >= 10 && i <= 15;
        const bool hud = i == 6 || i == 19 || (i >= 25 && i <= 30);
        if (bullet) {
            EXPECT_EQ(b->w, 8) << "object " << i;
            EXPECT_EQ(b->h, 8) << "object " << i;
        } else if (hud) {
            // Drawn at the slot's top-left: the border is at column/row 1, the
            // number starts 21 rows down.
            EXPECT_LE(b->w, 30) << "object " << i;
            EXPECT_LE(b->h, 20) << "object " << i;
        } else if (i != 9) {
            EXPECT_EQ(b->w, 16) << "object " << i;
            EXPECT_EQ(b->h, 16) << "object " << i;
        }
        int opaque = 0, stars = 0;
        for (int y = 0; y < b->h; ++y)
            for (int x = 0; x < b->w; ++x) {
                const int v = b->line[y][x];
                // Stops at the first value above 5, so a bad picture gives one message and not one
                // for each pixel.
                ASSERT_LE(v, 5) << "object " << i << " at " << x << "," << y;
                opaque += v != 0;
                stars += v == 4;
                // The first two rows and columns of an icon must stay 0, because the slot's border
                // runs through them.
                if (hud && (x < 2 || y < 2)) {
                    EXPECT_EQ(v, 0) << "head-up icon " << i << " covers the slot border";
                }
            }
        EXPECT_GT(opaque, 0) << "object " << i << " is empty";
        if (i == 9) {
            EXPECT_GT(stars, 0) << "the star pattern has no value-4 stars";
        }
    }
}

// The game prints every text twice, a shadow in colour 0 and then the text's own
// colour, so a glyph must take the colour it is given and write nothing else.
TEST_F(GameData, FontsAreMonochromeAndSizedForTheirUse)
{
    struct Case {
        int index;
        int min_h, max_h;
    };
    // Each case is a font's object number with the least and greatest text height allowed.
    for (const Case c : {Case{37, 7, 10}, Case{38, 14, 24}}) {
        ASSERT_EQ(data[c.index].type, DAT_FONT) << "object " << c.index;
        FONT *f = font_at(c.index);
        EXPECT_TRUE(is_mono_font(f)) << "object " << c.index;
        EXPECT_GE(text_height(f), c.min_h) << "object " << c.index;
        EXPECT_LE(text_height(f), c.max_h) << "object " << c.index;
        // Catches a font whose letters after "Kes" have no width.
        EXPECT_GT(text_length(f, "Kestrawn"), text_length(f, "Kes")) << "object " << c.index;

        BITMAP *b = create_bitmap_ex(8, 400, 40);
        clear_to_color(b, 0);
        const char *sample = "AKgq@#09 Kestrawn ~{}";
        // The background -1 leaves pixels between the strokes alone, so they keep the 0 from the
        // clearing. Any value other than 0 or 4 therefore came from a glyph.
        textout_ex(b, f, sample, 1, 1, 4, -1);
        int ink = 0, other = 0;
        for (int y = 0; y < b->h; ++y)
            for (int x = 0; x < b->w; ++x) {
                const int v = b->line[y][x];
                ink += v == 4;
                other += v != 0 && v != 4;
            }
        EXPECT_GT(ink, 0) << "object " << c.index << " drew nothing";
        EXPECT_EQ(other, 0) << "object " << c.index << " wrote a colour it was not given";
        destroy_bitmap(b);
    }
}

}  // namespace
