// The six-colour palette built from hue, saturation, brightness and contrast.
#include "display/palette.h"

#include "core/settings.h"

namespace {

// Values from a hand-edited file are held to the menu's ranges (the hue wraps instead):
// beyond them the sum below overflows and the ramp leaves the 6-bit range of palette entries.
int held(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

} // namespace

void build_colour_palette(PALETTE palette)
{
    const int hue = hue_degrees(settings.hue);
    const int saturation = held(settings.saturation, 0, 256);
    const int brightness = held(settings.brightness, 0, 256);
    const int contrast = held(settings.contrast, 0, 256);
    const float h = static_cast<float>(hue);
    const float s = static_cast<float>(saturation * (1.0 / 256));
    const float base = static_cast<float>(brightness);
    float top = static_cast<float>(brightness + contrast);
    if (top > 255.0f)
        top = 255.0f;
    const float range = top - base;

    for (int i = 0; i < 6; i++) {
        const float v = static_cast<float>((i * range * 0.16666667 + base) * (1.0 / 256));
        int r, g, b;
        hsv_to_rgb(h, s, v, &r, &g, &b);
        palette[i].r = r >> 2;
        palette[i].g = g >> 2;
        palette[i].b = b >> 2;
    }
    for (int i = 6; i < PAL_SIZE; i++) {
        palette[i].r = 0;
        palette[i].g = 0;
        palette[i].b = 0;
    }
}

void apply_colour_adjustment()
{
    PALETTE palette;
    build_colour_palette(palette);
    set_palette(palette);
}
