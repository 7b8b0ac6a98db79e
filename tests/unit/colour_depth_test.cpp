// Every screen depth shows what an 8-bit screen shows: the same states drawn through each
// depth's graphics set-up (data, stars, driver buffer, shell frame) and shown by the double
// buffer's scaling compare equal in RGB, pixel for pixel.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "battle_fixture.h"  // the scripted patrol
#include "core/data_objects.h"
#include "core/paths.h"
#include "core/settings.h"
#include "display/game_data.h"
#include "display/graphics.h"
#include "display/palette.h"
#include "display/progress_bar.h"
#include "display/stars.h"
#include "display/transition.h"
#include "display/update_drivers.h"
#include "shell/frame_counter.h"
#include "shell/main_loop.h"
#include "shell/states.h"
#include "world/noise.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

constexpr int SHOWN_W = 640, SHOWN_H = 480;  // the default full-screen size

// Scenes drawn by the shell's frame: the state (or transition) and the FPS text.
enum scene { TITLE, MENU_WITH_FPS, TRANSITION, BATTLE, END_BOX, SCENE_COUNT };
const char *const scene_names[] = {"title", "menu with FPS", "transition", "battle", "end box"};

// A screen as colours: 6-bit red, green and blue of each pixel (the palette's precision).
struct shown_screen {
    int depth = 8;
    std::vector<int> pixels;  // raw pixel values of the screen's depth
    PALETTE palette;          // current when it was shown
    std::set<int> indices;    // palette indices the 8-bit buffer held
};

// Channel bits each depth keeps (red, green, blue).
void channel_bits(int depth, int bits[3])
{
    bits[0] = bits[2] = depth == 15 || depth == 16 ? 5 : 8;
    bits[1] = depth == 15 ? 5 : depth == 16 ? 6 : 8;
}

// The pixel's colour cut to `bits` per channel, from the screen's own pixel format.
void colour_at(const shown_screen &s, size_t i, const int bits[3], int out[3])
{
    const int p = s.pixels[i];
    int rgb6[3];
    if (s.depth == 8) {
        rgb6[0] = s.palette[p].r;
        rgb6[1] = s.palette[p].g;
        rgb6[2] = s.palette[p].b;
    } else {
        // 8-bit channels from the depth's own format; their top 6 bits are the palette's.
        rgb6[0] = getr_depth(s.depth, p) >> 2;
        rgb6[1] = getg_depth(s.depth, p) >> 2;
        rgb6[2] = getb_depth(s.depth, p) >> 2;
    }
    for (int c = 0; c < 3; c++) {
        const int keep = bits[c] < 6 ? bits[c] : 6;
        out[c] = rgb6[c] >> (6 - keep);
    }
}

struct ColourDepth : ::testing::Test {
    battle b{};
    game_settings saved = settings;

    void SetUp() override
    {
        settings = default_settings();
        build_angle_tables();
        std::snprintf(data_path, PATH_SIZE, "%s/game.dat", KESTRAWN_BUILD_DIR);
        register_states(STATE_TITLE);
        fps_counter = frame_counter_create(settings.logic_framerate);
    }
    void TearDown() override
    {
        if (b.w)
            battle_end(&b);
        if (active_driver.destroy)
            active_driver.destroy();
        active_driver = {nullptr, nullptr, nullptr, nullptr};
        frame_counter_destroy(fps_counter);
        fps_counter = nullptr;
        if (active_transition)
            transition_destroy(active_transition);
        active_transition = nullptr;
        release_star_layers();
        unload_game_data();
        set_color_depth(8);
        settings = saved;
    }

    // The battle: a seeded patrol, then the player's beam gun fired into the wall ahead
    // (it bursts into particles) and back the way the player came (a beam in flight).
    void start_battle()
    {
        ASSERT_TRUE(battle_start(&b, 1234, PILOT_SCRIPT, patrol));
        battle_run(&b, 700);
        actor &p = b.w->actors[0];
        p.has_weapon[5] = 1;
        p.ammo[5] = 50;
        p.weapon = 5;
        p.fire_cooldown = 0;
        b.script = [](int, input_set *in, void *) { in->held[INPUT_BUTTON_A] = 1; };
        battle_run(&b, 2);
        p.fire_cooldown = 0;
        p.angle = p.angle < 128 ? p.angle + 128 : p.angle - 128;
        battle_run(&b, 4);
    }

    // The scene drawn by the shell into the driver's buffer at this depth, shown on a
    // screen-sized bitmap of the same depth.
    shown_screen show(int depth, scene which)
    {
        shown_screen s;
        s.depth = depth;
        settings = default_settings();
        set_color_depth(depth);
        apply_colour_adjustment();
        EXPECT_EQ(load_game_data(), ERROR_NONE);
        std::srand(99);
        build_star_layers();
        EXPECT_EQ(select_update_driver(1), ERROR_NONE);

        if (active_transition)
            transition_destroy(active_transition);
        active_transition = nullptr;
        const int title = find_state_slot(STATE_TITLE), menu = find_state_slot(STATE_MAIN_MENU);
        switch (which) {
        case TITLE:
            states[title].init();
            for (int i = 0; i < 300; i++)  // both lines in place
                states[title].logic();
            current_state = title;
            break;
        case MENU_WITH_FPS:
            states[menu].init();
            current_state = menu;
            settings.display_framerate = 1;
            break;
        case TRANSITION:
            states[title].init();
            states[menu].init();
            active_transition = transition_create(&states[title], &states[menu], 0.3f);
            for (int i = 0; i < 12; i++)
                transition_update(active_transition);
            break;
        case BATTLE:
        case END_BOX:
            start_battle();
            if (which == END_BOX)
                b.w->game_over = 1;
            current_state = find_state_slot(STATE_CONTINUE_GAME);
            break;
        default:
            break;
        }
        draw_frame();

        BITMAP *buffer = current_buffer();
        EXPECT_EQ(bitmap_color_depth(buffer), 8);
        for (int y = 0; y < buffer->h; y++)
            for (int x = 0; x < buffer->w; x++)
                s.indices.insert(getpixel(buffer, x, y));
        BITMAP *screen_like = create_bitmap_ex(depth, SHOWN_W, SHOWN_H);
        clear_to_color(screen_like, depth == 8 ? 255 : makecol_depth(depth, 0, 0, 0));
        BITMAP *converted = depth == 8 ? nullptr : create_bitmap_ex(depth, buffer->w, buffer->h);
        show_scaled(buffer, converted, screen_like, SHOWN_W, SHOWN_H);
        get_palette(s.palette);
        for (int y = 0; y < SHOWN_H; y++)
            for (int x = 0; x < SHOWN_W; x++)
                s.pixels.push_back(getpixel(screen_like, x, y));
        if (converted)
            destroy_bitmap(converted);
        destroy_bitmap(screen_like);
        if (b.w)
            battle_end(&b);
        return s;
    }
};

}  // namespace

TEST_F(ColourDepth, EveryDepthShowsTheEightBitPicture)
{
    for (int which = 0; which < SCENE_COUNT; which++) {
        const shown_screen eight = show(8, static_cast<scene>(which));
        // A scene of a few colours: an empty or single-colour frame would prove nothing.
        EXPECT_GE(eight.indices.size(), 4u) << scene_names[which];
        for (int depth : {15, 16, 24, 32}) {
            const shown_screen other = show(depth, static_cast<scene>(which));
            EXPECT_EQ(other.indices, eight.indices) << scene_names[which] << " at " << depth;
            int bits[3];
            channel_bits(depth, bits);
            int wrong = 0, first = -1;
            for (size_t i = 0; i < eight.pixels.size(); i++) {
                int want[3], got[3];
                colour_at(eight, i, bits, want);
                colour_at(other, i, bits, got);
                if (want[0] != got[0] || want[1] != got[1] || want[2] != got[2]) {
                    if (first < 0)
                        first = static_cast<int>(i);
                    wrong++;
                }
            }
            EXPECT_EQ(wrong, 0) << scene_names[which] << " at " << depth << " bits: first at ("
                                << first % SHOWN_W << ", " << first / SHOWN_W << ")";
        }
    }
}

TEST_F(ColourDepth, BattleShowsBurstsAndTheBeam)
{
    // What the battle scene above compares: live particles and a beam in flight.
    set_color_depth(32);
    ASSERT_EQ(load_game_data(), ERROR_NONE);
    start_battle();
    EXPECT_GT(b.w->actors[0].health, 0);
    EXPECT_GT(b.w->effect_count, 0);
    bool beam = false;
    for (int i = 0; i < b.w->bullet_count; i++)
        beam = beam || b.w->bullets[i].kind == 5;
    EXPECT_TRUE(beam);
}

TEST_F(ColourDepth, LoadedPicturesAndStarLayersStayEightBit)
{
    for (int depth : {8, 15, 16, 24, 32}) {
        set_color_depth(depth);
        ASSERT_EQ(load_game_data(), ERROR_NONE) << depth;
        for (int i = 0; i < DATA_OBJECT_COUNT; i++) {
            if (game_data[i].type == DAT_BITMAP) {
                ASSERT_EQ(bitmap_color_depth(static_cast<BITMAP *>(game_data[i].dat)), 8)
                    << "object " << i << " at " << depth;
            }
        }
        BITMAP *pattern = static_cast<BITMAP *>(game_data[OBJ_STAR_PATTERN].dat);
        int stars = 0;
        for (int y = 0; y < pattern->h; y++)
            for (int x = 0; x < pattern->w; x++)
                stars += getpixel(pattern, x, y) == 4;
        ASSERT_GT(stars, 0);
        build_star_layers();
        for (int k = 0; k < STAR_LAYER_COUNT; k++) {
            BITMAP *layer = star_layers[k].picture;
            ASSERT_NE(layer, nullptr);
            int count = 0;
            for (int y = 0; y < layer->h; y++)
                for (int x = 0; x < layer->w; x++)
                    count += getpixel(layer, x, y) == k + 1;
            EXPECT_EQ(count, stars) << "layer " << k << " at " << depth;
        }
    }
}

TEST_F(ColourDepth, TerrainProgressEndsOnABlackScreenInEveryDepth)
{
    // New Game draws its progress straight onto the screen and clears it when done: palette
    // entry 255 (black), not the pixel value 255, which is blue on a truecolour screen.
    BITMAP *real_screen = screen;
    for (int depth : {8, 32}) {
        set_color_depth(depth);
        apply_colour_adjustment();
        screen = create_bitmap_ex(depth, 64, 8);
        clear_to_color(screen, depth == 8 ? 3 : makecol_depth(depth, 255, 255, 255));
        world w{};
        battle_rng_seed(&w.rng, 1);
        generate_terrain(&w, draw_terrain_progress, nullptr);
        PALETTE palette;
        get_palette(palette);
        for (int y = 0; y < screen->h; y++)
            for (int x = 0; x < screen->w; x++) {
                const int p = getpixel(screen, x, y);
                const bool black =
                    depth == 8 ? palette[p].r + palette[p].g + palette[p].b == 0 : p == 0;
                ASSERT_TRUE(black)
                    << "pixel " << x << ", " << y << " at " << depth << " bits: " << p;
            }
        destroy_bitmap(screen);
        destroy_bitmap(w.map);
        destroy_bitmap(w.minimap);
        noise_free(w.noise);
    }
    screen = real_screen;
}
