// The main menu and the option screens.
#pragma once

#include "shell/state.h"

void main_menu_state(state *s);
void options_menu_state(state *s);
void gfx_settings_state(state *s);
void sound_levels_state(state *s);
void setup_controls_state(state *s);
void system_settings_state(state *s);

// Apply of GFX SETTINGS: a new mode only when fullscreen or the size changed.
void apply_graphics(struct menu_item *item);
