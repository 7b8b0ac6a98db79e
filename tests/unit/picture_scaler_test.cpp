// Enlarging the picture for the screen: the same pixels as the library's stretch_blit, at
// every depth and for sizes that are and are not whole multiples of the picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "display/picture_scaler.h"
#include "display/update_drivers.h"

namespace {

// Random pixels make a wrongly chosen source row or column show up, where a flat picture would
// hide it. At 8 bits a pixel is a palette index; at other depths it is packed from three
// components. The caller destroys the bitmap.
BITMAP *noise_picture(int depth, int w, int h)
{
    BITMAP *b = create_bitmap_ex(depth, w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            putpixel(b, x, y,
                     depth == 8 ? std::rand() % 256
                                : makecol_depth(depth, std::rand() % 256, std::rand() % 256,
                                                std::rand() % 256));
    return b;
}

// Index of the first pixel where a and b differ, or -1.
int first_difference(BITMAP *a, BITMAP *b)
{
    // Walks a's size only, so both bitmaps must be equally large. In a picture 640 wide, index 650
    // means row 1, column 10.
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++)
            if (getpixel(a, x, y) != getpixel(b, x, y))
                return y * a->w + x;
    return -1;
}

}  // namespace

TEST(PictureScaler, GivesStretchBlitsPixels)
{
    // Factors of 2, 3 and 4, a width of 2.5 times, 959 as one short of a whole multiple, and a
    // tiny picture with odd sides.
    const struct {
        int depth, w, h, to_w, to_h;
    } cases[] = {
        {8, 320, 200, 640, 400},  {8, 320, 200, 1280, 800}, {8, 320, 200, 960, 600},
        {8, 320, 200, 800, 400},  {8, 320, 200, 959, 400},  {8, 7, 5, 23, 17},
        {8, 7, 5, 14, 10},        {8, 7, 5, 28, 20},        {15, 320, 200, 640, 400},
        {16, 320, 200, 640, 400}, {24, 320, 200, 640, 400}, {32, 320, 200, 960, 600},
    };
    std::srand(5);
    for (const auto &c : cases) {
        BITMAP *picture = noise_picture(c.depth, c.w, c.h);
        BITMAP *expected = create_bitmap_ex(c.depth, c.to_w, c.to_h);
        stretch_blit(picture, expected, 0, 0, c.w, c.h, 0, 0, c.to_w, c.to_h);
        picture_scaler s;
        // The sizes and depth are fixed here; the run below relies on them and fills s.scaled,
        // which belongs to the scaler and goes with it.
        ASSERT_TRUE(picture_scaler_create(&s, c.w, c.h, c.to_w, c.to_h, c.depth));
        picture_scaler_run(&s, picture);
        EXPECT_EQ(first_difference(s.scaled, expected), -1)
            << c.depth << " bits, " << c.w << "x" << c.h << " to " << c.to_w << "x" << c.to_h;
        picture_scaler_destroy(&s);
        EXPECT_EQ(s.scaled, nullptr);
        destroy_bitmap(expected);
        destroy_bitmap(picture);
    }
}

TEST(PictureScaler, ShownPictureIsTheStretchedOne)
{
    const struct {
        int w, h;
    } screens[] = {{640, 480}, {640, 400}, {1280, 960}, {800, 600}};
    std::srand(6);
    BITMAP *picture = noise_picture(8, 320, 200);
    for (const auto &sc : screens) {
        // The scaler made below covers the picture's part of the screen, not the whole of it: full
        // width, by the height given here.
        const buffer_placement p = place_buffer(sc.w, sc.h, 320, 200);
        BITMAP *stretched = create_bitmap_ex(8, sc.w, sc.h);
        BITMAP *through_copy = create_bitmap_ex(8, sc.w, sc.h);
        // A new bitmap holds arbitrary pixels. With the same fill in both, whatever neither path
        // draws compares equal.
        clear_to_color(stretched, 255);
        clear_to_color(through_copy, 255);
        show_scaled(picture, nullptr, stretched, sc.w, sc.h);
        picture_scaler s;
        ASSERT_TRUE(picture_scaler_create(&s, 320, 200, sc.w, p.height, 8));
        // The same call as above, except that the enlarging goes through the scaler instead of
        // straight to the screen.
        show_scaled(picture, nullptr, through_copy, sc.w, sc.h, &s);
        EXPECT_EQ(first_difference(through_copy, stretched), -1) << sc.w << "x" << sc.h;
        picture_scaler_destroy(&s);
        destroy_bitmap(through_copy);
        destroy_bitmap(stretched);
    }
    destroy_bitmap(picture);
}

TEST(DoubleBuffer, PutsOnlyChangedRowsAndTheScreenShowsEveryFrameWhole)
{
    // Driver 1 on an 8-bit screen held in memory: after every frame the screen must hold
    // what putting the whole frame would have given, whatever changed and however little.
    struct screen_size {
        int w, h;
    } sizes[] = {{640, 480}, {320, 200}, {1280, 1024}};
    std::srand(9);
    for (const screen_size &size : sizes) {
        SCOPED_TRACE(size.w);
        GFX_DRIVER fake{};
        fake.w = size.w;
        fake.h = size.h;
        GFX_DRIVER *saved_driver = gfx_driver;
        BITMAP *saved_screen = screen;
        gfx_driver = &fake;
        screen = create_bitmap_ex(8, size.w, size.h);
        clear_to_color(screen, 0);
        set_color_depth(8);
        BITMAP *expected = create_bitmap_ex(8, size.w, size.h);
        clear_to_color(expected, 0);
        PALETTE palette;
        get_palette(palette);

        update_driver d{};
        double_buffer_driver(&d);
        ASSERT_EQ(d.create(), 0);
        BITMAP *buffer = d.get_buffer();
        for (int frame = 0; frame < 40; frame++) {
            const int kind = frame % 5;
            if (kind == 1) {  // a few rows here and there, one at the bottom
                for (int i = 0; i < 4; i++)
                    putpixel(buffer, std::rand() % 320, std::rand() % 200, std::rand() % 256);
                putpixel(buffer, 319, 199, std::rand() % 256);
            } else if (kind == 2) {  // two rows just farther apart than one band takes
                putpixel(buffer, 5, 10, std::rand() % 256);
                putpixel(buffer, 5, 15, std::rand() % 256);
            } else if (kind == 3) {  // something else drew on the screen
                rectfill(screen, 0, size.h / 2, size.w - 1, size.h / 2 + 3, 7);
                screen_drawn_over();
            } else if (kind == 4) {  // a new palette and nothing else
                palette[frame].r = static_cast<unsigned char>((palette[frame].r + 1) % 64);
                gfx_driver = nullptr;  // the stand-in driver has no palette of its own
                set_palette(palette);
                gfx_driver = &fake;
                // seen unless put again
                rectfill(screen, 0, size.h / 2, size.w - 1, size.h / 2 + 3, 9);
            } else {  // nothing changed
            }
            d.show();
            show_scaled(buffer, nullptr, expected, size.w, size.h);
            ASSERT_EQ(first_difference(screen, expected), -1) << "frame " << frame;
        }
        d.destroy();
        destroy_bitmap(expected);
        destroy_bitmap(screen);
        screen = saved_screen;
        gfx_driver = saved_driver;
    }
}
