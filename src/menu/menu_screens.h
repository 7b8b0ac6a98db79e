// The main menu and the OPTIONS, SOUND LEVELS, SETUP CONTROLS and SYSTEM SETTINGS screens.
#pragma once

#include "core/state.h"
#include "menu/menu.h"

void main_menu_state(state *s);
void options_menu_state(state *s);
void sound_levels_state(state *s);
void setup_controls_state(state *s);
void system_settings_state(state *s);

// The menus' static tables; they keep selection and values between visits.
extern menu_item main_menu_items[];
extern menu_item options_menu_items[];
extern menu_item sound_levels_items[];
extern menu_item setup_controls_items[];
extern menu_item system_settings_items[];
