// GFX SETTINGS: mode rows applied together by Apply, colour rows and Vsync at once.
#pragma once

#include "core/state.h"
#include "menu/menu.h"

void gfx_settings_state(state *s);

// The screen's static table; it keeps selection and values between visits.
extern menu_item gfx_settings_items[];

// Apply of GFX SETTINGS: a new mode only when fullscreen or the size changed.
void apply_graphics(menu_item *item);

// Test seam: the mode set-up Apply calls, setup_graphics by default. Tests point it at a
// scripted set-up to reach the failure paths without a display, and restore it.
extern int (*apply_setup_graphics)();
