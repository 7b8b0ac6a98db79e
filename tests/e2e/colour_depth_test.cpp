// The game in truecolour modes as a player sees it: the main menu and a battle on the X
// screen in the palette's colours, and F12 saving the same 8-bit picture an 8-bit run saves.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "harness.h"

using namespace e2e;

namespace {

using rgb = std::tuple<int, int, int>;

// What a screenshot shows: its file's pixel format and each pixel's colour.
struct saved_picture {
    int image_type = -1, pixel_bits = -1;  // TGA header: 1 and 8 for a colour-mapped picture
    int w = 0, h = 0;
    std::vector<rgb> colours;
    rgb at(int x, int y) const { return colours[y * w + x]; }
};

saved_picture read_shot(game &g, const std::string &png)
{
    saved_picture s;
    PALETTE palette;
    BITMAP *b = g.screenshot(palette);
    if (!b)
        return s;
    g.keep_png(g.last_shot, png);
    const std::string bytes = g.read(g.last_shot);
    if (bytes.size() > 16) {
        s.image_type = static_cast<unsigned char>(bytes[2]);
        s.pixel_bits = static_cast<unsigned char>(bytes[16]);
    }
    s.w = b->w;
    s.h = b->h;
    const int depth = bitmap_color_depth(b);
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++) {
            const int p = getpixel(b, x, y);
            if (depth == 8)
                s.colours.emplace_back(palette[p].r, palette[p].g, palette[p].b);
            else
                s.colours.emplace_back(getr_depth(depth, p) >> 2, getg_depth(depth, p) >> 2,
                                       getb_depth(depth, p) >> 2);
        }
    destroy_bitmap(b);
    return s;
}

// How many pixels of the whole X screen show each colour, as 6-bit values; a PNG of it is
// kept for people to look at.
std::map<rgb, int> screen_colours(const xvfb &x, game &g, const std::string &png)
{
    std::map<rgb, int> count;
    const fs::path png_file = artefact_dir() / png;
    const fs::path raw_file = g.dir / "root.rgb";
    if (run("DISPLAY=" + x.display() + " import -window root '" + png_file.string() +
            "' >/dev/null 2>&1 && convert '" + png_file.string() +
            "' -depth 8 'rgb:" + raw_file.string() + "' >/dev/null 2>&1") != 0)
        return count;
    const std::string bytes = g.read("root.rgb");
    for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
        const auto channel = [&](size_t k) {
            return static_cast<unsigned char>(bytes[i + k]) >> 2;
        };
        count[{channel(0), channel(1), channel(2)}]++;
    }
    return count;
}

struct mode_run {
    const char *name;
    const char *config;
    const char *saved_depth;  // the depth in use, as saved at exit
};

// Xvfb's 24-bit visual has 32 bits per pixel: that is the desktop depth a window takes.
const mode_run runs[] = {
    {"8-bit-fullscreen", "[GFX]\nfullscreen = 1\nbit_depth = 8\n", "bit_depth = 8"},
    {"32-bit-fullscreen", "[GFX]\nfullscreen = 1\nbit_depth = 32\n", "bit_depth = 32"},
    {"24-bit-fullscreen", "[GFX]\nfullscreen = 1\nbit_depth = 24\n", "bit_depth = 24"},
    {"window-on-24-bit-desktop",
     "[GFX]\nfullscreen = 0\nbit_depth = 24\nscreen_width = 640\nscreen_height = 400\n",
     "bit_depth = 32"},
};

}  // namespace

TEST(ColourDepth, TruecolourModesShowAndSaveWhatAnEightBitRunDoes)
{
    saved_picture eight_bit_menu;
    for (const mode_run &m : runs) {
        SCOPED_TRACE(m.name);
        xvfb x;
        ASSERT_TRUE(x.ok());
        options o;
        o.config = m.config;
        game g(x, o);
        ASSERT_TRUE(g.wait_window()) << g.stderr_text();
        std::this_thread::sleep_for(2200ms);
        g.key("Return");  // past the title card
        std::this_thread::sleep_for(900ms);

        // The main menu: the saved picture is the 8-bit buffer with its palette.
        const saved_picture menu = read_shot(g, std::string("depth-") + m.name + "-menu.png");
        ASSERT_EQ(menu.w, 320);
        EXPECT_EQ(menu.image_type, 1) << "a colour-mapped picture";
        EXPECT_EQ(menu.pixel_bits, 8);
        // Colour 2 of the default palette: the menu box's face.
        const rgb box_colour{28, 26, 17};
        // Inside the box (108..213 by 83..158): its rows only, no moving stars.
        const int left = 112, right = 208, top = 90, bottom = 150;
        int box = 0;
        for (int y = top; y < bottom; y++)
            for (int px = left; px < right; px++)
                box += menu.at(px, y) == box_colour;
        EXPECT_GT(box, 3000) << "no menu box in the screenshot";
        if (eight_bit_menu.colours.empty()) {
            eight_bit_menu = menu;
        } else {
            // The box holds only the menu's rows: the same in every depth, pixel for pixel.
            int differ = 0;
            for (int y = top; y < bottom; y++)
                for (int px = left; px < right; px++)
                    differ += menu.at(px, y) != eight_bit_menu.at(px, y);
            EXPECT_EQ(differ, 0) << "the menu box differs from the 8-bit run's";
        }
        // And the screen itself shows the box's colour, scaled twice (4 pixels for 1).
        auto on_screen = screen_colours(x, g, std::string("depth-") + m.name + "-menu-screen.png");
        EXPECT_GT(on_screen[box_colour], 4 * 3000) << "the menu box is not on the X screen";

        g.key("Return");  // New Game
        std::this_thread::sleep_for(1500ms);
        g.hold("Up", 600ms);
        g.key_down("Up");
        g.hold("Control_R", 500ms);
        g.key_up("Up");
        const saved_picture battle = read_shot(g, std::string("depth-") + m.name + "-battle.png");
        ASSERT_EQ(battle.w, 320);
        EXPECT_EQ(battle.pixel_bits, 8);
        int slots = 0, dark = 0;
        for (int y = 168; y < 200; y++)
            for (int px = 0; px < 320; px++)
                slots += battle.at(px, y) == box_colour;
        for (const rgb &c : battle.colours)
            dark += std::get<0>(c) < 6 && std::get<1>(c) < 6 && std::get<2>(c) < 6;
        EXPECT_GT(slots, 2000) << "the head-up slots";
        EXPECT_LT(dark, 320 * 200 / 10) << "a near-black picture";
        on_screen = screen_colours(x, g, std::string("depth-") + m.name + "-battle-screen.png");
        EXPECT_GT(on_screen[box_colour], 4 * 2000) << "the head-up slots are not on the X screen";

        g.key("Escape");  // back to the main menu
        std::this_thread::sleep_for(700ms);
        g.key("Escape");  // and out
        EXPECT_EQ(g.wait_exit(), 0) << g.stderr_text();
        const std::string cfg = g.read("allegro.cfg");
        EXPECT_NE(cfg.find(m.saved_depth), std::string::npos) << cfg;
    }
}
