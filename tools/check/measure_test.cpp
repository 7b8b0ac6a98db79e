// The measurements asset_check relies on, on fixtures whose figures are known by hand.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "edge_contrast.h"
#include "mixer_gain.h"
#include "sample_levels.h"

using namespace check;

TEST(Contrast, WcagRatiosOfKnownColours)
{
    const RGB black = {0, 0, 0, 0}, white = {63, 63, 63, 0};
    const RGB grey = {29, 29, 29, 0};  // shown as #757575, 4.6:1 against white
    EXPECT_NEAR(contrast_ratio(black, white), 21.0, 1e-9);
    EXPECT_NEAR(contrast_ratio(white, black), 21.0, 1e-9);
    EXPECT_NEAR(contrast_ratio(grey, grey), 1.0, 1e-9);
    EXPECT_NEAR(contrast_ratio(grey, white), 4.6, 0.05);
}

TEST(Contrast, OuterEdgeIsEveryPixelNextToTransparencyOrTheBorder)
{
    PALETTE palette;
    for (int i = 0; i < PAL_SIZE; i++)
        palette[i] = RGB{0, 0, 0, 0};
    palette[5] = RGB{63, 63, 63, 0};  // white: 21:1 against the black "floor" (entry 2)

    // A 5x5 picture: a 3x3 block whose centre is white, the rest entry 1 (black);
    // the block touches the top border. Only the centre is inside.
    BITMAP *b = create_bitmap_ex(8, 5, 5);
    clear_to_color(b, 0);
    rectfill(b, 1, 0, 3, 2, 1);
    putpixel(b, 2, 1, 5);
    edge_figures f = measure_edge(*b, palette, 2);
    EXPECT_EQ(f.pixels, 9);
    EXPECT_EQ(f.edge_pixels, 8);
    EXPECT_NEAR(f.edge_contrast, 1.0, 1e-9);
    EXPECT_NEAR(f.mean_shade, (8 * 1 + 5) / 9.0, 1e-9);

    // The white pixel moved to the block's edge counts once among eight.
    putpixel(b, 2, 1, 1);
    putpixel(b, 1, 2, 5);
    f = measure_edge(*b, palette, 2);
    EXPECT_NEAR(f.edge_contrast, (7 * 1.0 + 21.0) / 8, 1e-9);
    destroy_bitmap(b);
}

TEST(Levels, LoudestWindowFindsA50msBurstInSilence)
{
    // One second at 1000 Hz of silence holding a 50-sample square burst of amplitude 0.5
    // starting at sample 500, then a single spike of 0.75.
    SAMPLE *s = create_sample(16, 0, 1000, 1000);
    auto *data = static_cast<unsigned short *>(s->data);
    for (int i = 0; i < 1000; i++)
        data[i] = 0x8000;
    for (int i = 500; i < 550; i++)
        data[i] = static_cast<unsigned short>(0x8000 + (i % 2 ? 16384 : -16384));
    data[900] = 0x8000 + 24576;
    const sample_levels l = measure_sample(*s);
    EXPECT_NEAR(l.peak, 0.75, 1e-9);
    EXPECT_NEAR(l.loudest, 0.5, 1e-9);
    EXPECT_NEAR(l.rms, std::sqrt((50 * 0.25 + 0.5625) / 1000), 1e-9);
    EXPECT_NEAR(l.seconds, 1.0, 1e-9);
    destroy_sample(s);
}

TEST(Mixer, VoiceGainMatchesTheCapturedOutput)
{
    // Captured: a full-scale square at volume 255, pan 128, digital volume 125 came out
    // at 8000 and 8063 of 32767 on the left and right; at volume 127, pan 0, at 7967.
    EXPECT_NEAR(voice_gain(255, 128, 125) * 32767, 8063, 40);
    EXPECT_NEAR(voice_gain(127, 0, 125) * 32767, 7967, 40);
    // A placed source peaks on one side at about 1.53 times a centred one.
    EXPECT_NEAR(placed_gain_worst(127, 125) / voice_gain(127, 128, 125), 1.53, 0.03);
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    return RUN_ALL_TESTS();
}
