// Graphics mode set-up, the update driver in use, the fonts and the start-up error texts.
#pragma once

#include <allegro.h>

#include "display/fonts.h"
#include "display/update_driver.h"

extern update_driver active_driver;  // all null while no driver is active

// 0, 1 (no mode could be set) or 6 (game.dat could not be loaded).
int setup_graphics();
// 0, 2 for an id without a driver, or the failing driver's create code.
int select_update_driver(int id);
// The depth to try when the asked one fails, or 0 for none.
int alternative_depth(int depth);
const char *error_text(int code);

// The buffer of the active driver, or null without one.
BITMAP *current_buffer();
