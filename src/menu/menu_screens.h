// The main menu and the OPTIONS, SOUND LEVELS, SETUP CONTROLS and SYSTEM SETTINGS screens.
#pragma once

#include "core/state.h"
#include "menu/menu.h"

// The idle show: the main menu plays this file, beside game.dat, after this long without a key.
constexpr int ATTRACT_IDLE_SECONDS = 60;
constexpr const char *ATTRACT_REPLAY_NAME = "attract.kreplay";
constexpr long long MAX_ATTRACT_FILE_BYTES = 64LL << 20;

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
