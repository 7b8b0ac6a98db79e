// Colour adjustment: the six-entry ramp from hue, saturation, brightness and contrast.
#include <gtest/gtest.h>

#include <climits>

#include "core/settings.h"
#include "display/palette.h"

namespace {

struct rgb {
    int r, g, b;
    // Lets the tests compare single entries and, through std::vector, whole ramps.
    bool operator==(const rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

// Builds the palette from the defaults with these four values replaced. It works through the
// global settings and leaves them at their defaults, so anything a caller had set there is lost.
std::vector<rgb> ramp_for(int hue, int saturation, int brightness, int contrast)
{
    settings = default_settings();
    settings.hue = hue;
    settings.saturation = saturation;
    settings.brightness = brightness;
    settings.contrast = contrast;
    PALETTE palette;
    build_colour_palette(palette);
    std::vector<rgb> ramp;
    // All PAL_SIZE entries are copied, not just the ramp. The local palette starts uninitialised,
    // so the black entries expected past the sixth hold only if build_colour_palette writes them
    // too.
    for (int i = 0; i < PAL_SIZE; i++)
        ramp.push_back({palette[i].r, palette[i].g, palette[i].b});
    settings = default_settings();
    return ramp;
}

}  // namespace

TEST(Palette, RampsOfTheDefaultsAndOfGrey)
{
    struct {
        int hue, saturation, brightness, contrast;
        std::vector<rgb> expected;
    } cases[] = {
        {50,
         96,
         64,
         144,
         {{16, 15, 10}, {22, 20, 13}, {28, 26, 17}, {33, 31, 21}, {39, 37, 25}, {45, 43, 28}}},
        {0,
         0,
         0,
         256,
         {{0, 0, 0}, {10, 10, 10}, {21, 21, 21}, {31, 31, 31}, {42, 42, 42}, {53, 53, 53}}},
    };
    for (const auto &c : cases) {
        const std::vector<rgb> ramp = ramp_for(c.hue, c.saturation, c.brightness, c.contrast);
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(ramp[i], c.expected[i]) << "entry " << i << " of hue " << c.hue;
        for (int i = 6; i < PAL_SIZE; i++)
            EXPECT_EQ(ramp[i], (rgb{0, 0, 0})) << "entry " << i;
    }
}

TEST(Palette, HueZeroAndFullCircleAgree)
{
    EXPECT_TRUE(ramp_for(0, 200, 30, 200) == ramp_for(360, 200, 30, 200));
}

TEST(Palette, ContrastZeroGivesOneColour)
{
    // Without contrast the entries have nothing to set them apart, so each must equal the first.
    const std::vector<rgb> ramp = ramp_for(200, 128, 100, 0);
    for (int i = 1; i < 6; i++)
        EXPECT_EQ(ramp[i], ramp[0]);
}

// A hue outside 0..360 wraps by whole turns, as the colour conversion does with any angle.
TEST(Palette, HueWrapsByWholeTurns)
{
    // 360 stays 360 while -360 becomes 0. INT_MAX is 5965232 whole turns plus 127; INT_MIN leaves
    // -128, and one more turn makes that 232.
    const int cases[][2] = {{370, 10},   {-10, 350}, {360, 360},     {0, 0},        {725, 5},
                            {-370, 350}, {-360, 0},  {INT_MAX, 127}, {INT_MIN, 232}};
    for (const auto &c : cases)
        EXPECT_EQ(hue_degrees(c[0]), c[1]) << c[0];

    // On the palette: 370 gives 10's ramp and -10 gives 350's, not the ends of the range.
    auto ramp_of = [](int hue) { return ramp_for(hue, 96, 64, 144); };
    EXPECT_EQ(ramp_of(370), ramp_of(10));
    EXPECT_NE(ramp_of(370), ramp_of(360));
    EXPECT_EQ(ramp_of(-10), ramp_of(350));
    EXPECT_NE(ramp_of(-10), ramp_of(0));
    settings = default_settings();
}

// Hand-edited colour settings far outside the menu's ranges: no overflow, and every entry
// stays a 6-bit colour; no brightness and no contrast leave only black.
TEST(Palette, ExtremeFileValuesStayInTheSixBitRange)
{
    // Each value is put into one field at a time with the others at their defaults, so a failure
    // names the field responsible.
    const int extremes[] = {INT_MIN, -1, 0, 257, 1000, INT_MAX};
    for (int v : extremes) {
        for (int field = 0; field < 4; field++) {
            settings = default_settings();
            int *target[] = {&settings.hue, &settings.saturation, &settings.brightness,
                             &settings.contrast};
            *target[field] = v;
            PALETTE p;
            build_colour_palette(p);
            for (int i = 0; i < 6; i++) {
                // Allegro stores the components as unsigned char, so the upper bound is enough: a
                // negative result would wrap to a large value, -1 to 255, and fail as well.
                EXPECT_LE(p[i].r, 63) << "field " << field << " value " << v;
                EXPECT_LE(p[i].g, 63) << "field " << field << " value " << v;
                EXPECT_LE(p[i].b, 63) << "field " << field << " value " << v;
            }
        }
    }
    // The loop ends with contrast at INT_MAX, so the settings are reset before the two lowest
    // values are tried together.
    settings = default_settings();
    settings.brightness = INT_MIN;
    settings.contrast = INT_MIN;
    PALETTE p;
    build_colour_palette(p);
    // The components cannot be negative, so a sum of 0 means all three are 0.
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(p[i].r + p[i].g + p[i].b, 0) << i;
    settings = default_settings();
}
