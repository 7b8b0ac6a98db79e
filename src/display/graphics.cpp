// Graphics set-up: mode with depth fall-back, the driver chain, palette, data and stars.
#include "display/graphics.h"

#include <cstdio>
#include <cstring>

#include "core/settings.h"
#include "display/game_data.h"
#include "display/palette.h"
#include "display/stars.h"
#include "display/update_drivers.h"

// Sets the screen mode, picks the driver that presents frames, and loads the data drawn with it.
// setup_graphics runs the sequence: it releases the old data, tries a mode with fall-backs for a
// held keyboard and for the colour depth, then walks down the update drivers until one is created.
// select_update_driver stores the working one in active_driver, from which current_buffer takes
// the bitmap to draw into. Failures travel as ERROR_ codes, which error_text turns into words.
update_driver active_driver = {nullptr, nullptr, nullptr, nullptr};
FONT *small_font = nullptr;
FONT *large_font = nullptr;

namespace {

bool driver_active()
{
    return active_driver.create != nullptr;
}

// Tries one mode; 0 on success.
int try_mode(int card, int depth)
{
    // The library takes the depth of a new mode from this call, so it has to come first.
    set_color_depth(depth);
    return set_gfx_mode(card, settings.screen_width, settings.screen_height, 0, 0);
}

// The library's words when a full-screen mode finds the keyboard or the mouse taken.
bool screen_held_elsewhere()
{
    // Reads the text left by the last failed library call, so ask right after try_mode, before
    // another call replaces it.
    return std::strcmp(allegro_error, "Can not grab keyboard") == 0 ||
           std::strcmp(allegro_error, "Can not grab mouse") == 0;
}

}  // namespace

// The depth to try once when `depth` fails: 24 and 32 stand in for each other, 16 gives 15, and 15
// gives 16 through the default. 0 means there is none.
int alternative_depth(int depth)
{
    switch (depth) {
    case 16:
        return 15;
    case 24:
        return 32;
    case 32:
        return 24;
    case 8:
        return 0;
    default:
        return 16;
    }
}

int select_update_driver(int id)
{
    const update_driver previous = active_driver;
    if (driver_active())
        active_driver.destroy();

    update_driver next = {nullptr, nullptr, nullptr, nullptr};
    switch (id) {
    case 1:
        double_buffer_driver(&next);
        break;
    case 2:
        page_flip_driver(&next);
        break;
    case 3:
        triple_buffer_driver(&next);
        break;
    default:
        return ERROR_NO_DRIVER;
    }

    const int code = next.create();
    if (code == ERROR_NONE) {
        active_driver = next;
        return ERROR_NONE;
    }
    // active_driver still holds the previous driver, destroyed above, so its buffers are made
    // again. The caller gets the code of the driver that failed.
    if (previous.create)
        previous.create();
    return code;
}

int setup_graphics()
{
    unload_game_data();
    select_update_driver(0);
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);

    // A window takes the desktop's depth, so a setting of 16 becomes 32 on a 32-bit desktop; 8 is
    // kept.
    if (settings.fullscreen == 0 && settings.bit_depth != 8)
        settings.bit_depth = desktop_color_depth();

    int card = settings.fullscreen == 1 ? GFX_AUTODETECT_FULLSCREEN : GFX_AUTODETECT_WINDOWED;
    int tried = try_mode(card, settings.bit_depth);
    if (tried != 0 && card == GFX_AUTODETECT_FULLSCREEN && screen_held_elsewhere()) {
        // Another program holds the keyboard or mouse (a game full screen): a window needs
        // neither. The setting stays as the player chose it.
        std::fprintf(stderr, "Note: %s, so the game opens in a window\n", allegro_error);
        card = GFX_AUTODETECT_WINDOWED;
        tried = try_mode(card, settings.bit_depth);
    }
    if (tried != 0) {
        const int alternative = alternative_depth(settings.bit_depth);
        if (alternative == 0 || try_mode(card, alternative) != 0)
            return ERROR_LIBRARY;
        // Stored only once the mode is set, so the setting names the depth in use.
        settings.bit_depth = alternative;
    }

    clear_to_color(screen, makecol(0, 0, 0));
    if (settings.fullscreen != 0)
        show_os_cursor(MOUSE_CURSOR_NONE);

    switch (settings.update_driver_id) {
    case 3:
        if (select_update_driver(3) != 0 && select_update_driver(2) != 0)
            select_update_driver(1);
        break;
    case 2:
        if (select_update_driver(2) != 0)
            select_update_driver(1);
        break;
    default:
        // 1, and any id without a driver: double buffering always has a buffer to draw into.
        select_update_driver(1);
        break;
    }

    apply_colour_adjustment();
    const int code = load_game_data();
    if (code == ERROR_NONE)
        build_star_layers();
    return code;
}

const char *error_text(int code)
{
    switch (code) {
    case ERROR_NONE:
        return "OK";
    case ERROR_LIBRARY:
        // The library's own buffer: a later library error changes the text behind this pointer.
        return allegro_error;
    case ERROR_NO_DRIVER:
        return "can't find suitable screen update driver";
    case ERROR_NO_MEMORY:
        return "ran out of memory";
    case ERROR_NO_VRAM:
        return "not enough VRAM";
    case ERROR_NO_TRIPLE_BUFFER:
        return "triple buffering not supported";
    case ERROR_NO_DATA:
        return "can't load data";
    default:
        return "unknown";
    }
}

BITMAP *current_buffer()
{
    return active_driver.get_buffer ? active_driver.get_buffer() : nullptr;
}
