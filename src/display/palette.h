// The six-colour palette: entries 0..5 one hue's ramp from dark to light, the rest black.
#pragma once

#include <allegro.h>

// Builds the palette from the hue, saturation, brightness and contrast settings.
void build_colour_palette(PALETTE palette);
// Builds it and makes it the library's current palette.
void apply_colour_adjustment();
