// Graphics mode set-up, the update driver in use, the fonts and the start-up error texts.
#pragma once

#include <allegro.h>

// How a finished frame reaches the screen. One global record holds the active driver.
struct update_driver {
    int (*create)();    // 0 on success, else an error code; leaves nothing allocated on failure
    void (*destroy)();  // releases the driver's bitmaps; safe when nothing is allocated
    void (*show)();     // brings the frame drawn into the current buffer to the screen
    BITMAP *(*get_buffer)();  // the bitmap the next frame is drawn into
};

// Start-up error codes.
enum {
    ERROR_NONE = 0,
    ERROR_LIBRARY = 1,
    ERROR_NO_DRIVER = 2,
    ERROR_NO_MEMORY = 3,
    ERROR_NO_VRAM = 4,
    ERROR_NO_TRIPLE_BUFFER = 5,
    ERROR_NO_DATA = 6,
};

extern update_driver active_driver;  // all null while no driver is active
extern FONT *small_font;             // of game.dat while it is in use (use_game_data), else null
extern FONT *large_font;

// 0, 1 (no mode could be set) or 6 (game.dat could not be loaded).
int setup_graphics();
// 0, 2 for an id without a driver, or the failing driver's create code.
int select_update_driver(int id);
// The depth to try when the asked one fails, or 0 for none.
int alternative_depth(int depth);
const char *error_text(int code);

// The buffer of the active driver, or null without one.
BITMAP *current_buffer();
