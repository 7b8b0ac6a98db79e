// The six-colour palette: entries 0..5 one hue's ramp from dark to light, the rest black.
#pragma once

#include <allegro.h>

// Builds the palette from the hue, saturation, brightness and contrast settings.
void build_colour_palette(PALETTE palette);
// Builds it and makes it the library's current palette.
void apply_colour_adjustment();

// The menus' ramp never spans less than this (of 256 levels), so their text stays readable
// whatever the colour settings; the battle shows the settings as they are.
constexpr int MENU_MIN_RAMP = 128;
// The palette of the settings as above, with brightness and contrast held to keep the ramp
// at least MENU_MIN_RAMP wide (the same palette when it already is).
void build_menu_palette(PALETTE palette);
// Builds it and makes it the library's current palette.
void apply_menu_palette();
