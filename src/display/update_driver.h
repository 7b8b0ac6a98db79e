// How a finished frame reaches the screen, and the start-up error codes a driver's creation
// and the loading of the game's data give. The drivers and the data need only this; the
// graphics set-up (display/graphics.h) holds the active driver.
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
