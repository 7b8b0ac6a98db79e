// GFX SETTINGS: mode rows applied together by Apply, colour rows and Vsync at once.
#include "menu/gfx_settings.h"

#include <allegro.h>

#include <cstdlib>
#include <iterator>
#include <string>

#include "core/settings.h"
#include "display/graphics.h"
#include "display/palette.h"
#include "display/system_message.h"
#include "menu/menu_items.h"

// Runs the graphics settings screen as a table of rows between the shared settings and the menu
// framework. On entry gfx_init copies the settings into the rows; after that a key changes a row's
// value, and the row's handler, if it has one, writes it back. Fullscreen and Stretch have no
// handler, so their values wait in the table until Apply calls apply_graphics, which sets the
// mode, falls back to the former one on failure and reloads the rows.
int (*apply_setup_graphics)() = setup_graphics;

namespace {

const char *const off_on[] = {"off", "on", nullptr};
const char *const stretch[] = {"none", "2x", "4x", nullptr};
// Each text is its index times HUE_STEP, so index 36 reads "360". The null must stay last, because
// option_count counts up to it.
const char *const hue_steps[] = {
    "0",   "10",  "20",  "30",  "40",  "50",  "60",  "70",  "80",  "90",  "100", "110",  "120",
    "130", "140", "150", "160", "170", "180", "190", "200", "210", "220", "230", "240",  "250",
    "260", "270", "280", "290", "300", "310", "320", "330", "340", "350", "360", nullptr};
const char *const level16[] = {"0",   "16",  "32",  "48",  "64",  "80",  "96",  "112", "128",
                               "144", "160", "176", "192", "208", "224", "240", "256", nullptr};

// Indices into gfx_settings_items, from 1 because row 0 is the heading. Moving a row there means
// changing these too.
enum {
    ROW_FULLSCREEN = 1,
    ROW_STRETCH,
    ROW_VSYNC,
    ROW_HUE,
    ROW_SATURATION,
    ROW_BRIGHTNESS,
    ROW_CONTRAST
};

constexpr int HUE_STEP = 10;
constexpr int LEVEL_STEP = 16;
// "Stretch" rows 0, 1 and 2: the screen widths of one, two and four times the picture.
constexpr int STRETCH_WIDTHS[] = {320, 640, 1280};

void set_vsync(menu_item *item)
{
    settings.vsync = item->value;
}
void set_hue(menu_item *item)
{
    settings.hue = item->value * HUE_STEP;
    apply_menu_palette();
}
void set_saturation(menu_item *item)
{
    settings.saturation = item->value * LEVEL_STEP;
    apply_menu_palette();
}
void set_brightness(menu_item *item)
{
    settings.brightness = item->value * LEVEL_STEP;
    apply_menu_palette();
}
void set_contrast(menu_item *item)
{
    settings.contrast = item->value * LEVEL_STEP;
    apply_menu_palette();
}

int gfx_id()
{
    return STATE_GFX_SETTINGS;
}

void gfx_init()
{
    menu_init(gfx_settings_items);
    menu_item *rows = gfx_settings_items;
    set_option_value(&rows[ROW_FULLSCREEN], settings.fullscreen);
    // Widths the menu does not offer leave the row as it was.
    for (int i = 0; i < static_cast<int>(std::size(STRETCH_WIDTHS)); i++)
        if (settings.screen_width == STRETCH_WIDTHS[i])
            set_option_value(&rows[ROW_STRETCH], i);
    set_option_value(&rows[ROW_VSYNC], settings.vsync);
    set_option_value(&rows[ROW_HUE], hue_degrees(settings.hue) / HUE_STEP);
    // The divisions undo the handlers' multiplications and round down: a saved saturation of 100
    // gives row 6, shown as 96. set_option_value calls no handler, so the setting stays 100 until
    // the row is changed.
    set_option_value(&rows[ROW_SATURATION], settings.saturation / LEVEL_STEP);
    set_option_value(&rows[ROW_BRIGHTNESS], settings.brightness / LEVEL_STEP);
    set_option_value(&rows[ROW_CONTRAST], settings.contrast / LEVEL_STEP);
}

int gfx_logic()
{
    // Escape leads to the options screen. A press of Apply returns this screen's own id, so the
    // menu stays open.
    return menu_next_state(menu_logic(gfx_settings_items), STATE_GFX_SETTINGS, STATE_OPTIONS);
}

void gfx_draw(BITMAP *target)
{
    menu_draw(target, gfx_settings_items);
}

}  // namespace

menu_item gfx_settings_items[] = {
    {label_proc, "GFX SETTINGS", 0, 0, nullptr, nullptr},
    {option_proc, "Fullscreen", MENU_SELECTABLE, 0, no_yes_options, nullptr},
    {option_proc, "Stretch", MENU_SELECTABLE, 0, stretch, nullptr},
    {option_proc, "Vsync", MENU_SELECTABLE, 0, off_on, set_vsync},
    {option_proc, "Hue", MENU_SELECTABLE, 0, hue_steps, set_hue},
    {option_proc, "Saturation", MENU_SELECTABLE, 0, level16, set_saturation},
    {option_proc, "Brightness", MENU_SELECTABLE, 0, level16, set_brightness},
    {option_proc, "Contrast", MENU_SELECTABLE, 0, level16, set_contrast},
    {button_proc, "Apply", MENU_SELECTABLE, STATE_GFX_SETTINGS, nullptr, apply_graphics},
    {button_proc, "Back", MENU_SELECTABLE, STATE_OPTIONS, nullptr, nullptr},
    {nullptr, nullptr, 0, 0, nullptr, nullptr},
};

void apply_graphics(menu_item *)
{
    const game_settings before = settings;
    const menu_item *rows = gfx_settings_items;

    settings.fullscreen = rows[ROW_FULLSCREEN].value;
    // The row's value fits as an index because stretch and STRETCH_WIDTHS both have three entries.
    // For 640 the height below becomes 480 in full screen and 400 in a window.
    settings.screen_width = STRETCH_WIDTHS[rows[ROW_STRETCH].value];
    // Full-screen modes are 4:3; windows keep the 320x200 picture's shape.
    settings.screen_height =
        settings.fullscreen ? settings.screen_width * 3 / 4 : settings.screen_width * 5 / 8;
    settings.vsync = rows[ROW_VSYNC].value;

    if (settings.fullscreen == before.fullscreen && settings.screen_width == before.screen_width &&
        settings.screen_height == before.screen_height)
        return;  // a changed vsync alone needs no new mode

    if (apply_setup_graphics() != ERROR_NONE) {
        settings.fullscreen = before.fullscreen;
        settings.screen_width = before.screen_width;
        settings.screen_height = before.screen_height;
        settings.vsync = before.vsync;
        // The failed attempt cannot be relied on to have kept the old mode, so that one is set up
        // again. The message below reports this second result, not the first.
        const int code = apply_setup_graphics();
        if (code != ERROR_NONE) {
            // No screen is left to run on: end as a failed start-up does.
            set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
            show_system_message(("Error: " + std::string(error_text(code)) + "\n").c_str());
            std::exit(1);
        }
    }
    // Reached after a new mode and after a fallback alike. It reapplies the menu palette and,
    // after a fallback, puts the Fullscreen row back to its restored value, and Stretch too if its
    // width is offered.
    gfx_init();
}

void gfx_settings_state(state *s)
{
    s->id = gfx_id;
    s->init = gfx_init;
    s->deinit = nullptr;
    s->logic = gfx_logic;
    s->draw = gfx_draw;
}
