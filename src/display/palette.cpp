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

// The ramp from brightness up by contrast, both already held to 0..256.
void build_ramp(PALETTE palette, int hue, int saturation, int brightness, int contrast)
{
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

}  // namespace

void build_colour_palette(PALETTE palette)
{
    build_ramp(palette, hue_degrees(settings.hue), held(settings.saturation, 0, 256),
               held(settings.brightness, 0, 256), held(settings.contrast, 0, 256));
}

void build_menu_palette(PALETTE palette)
{
    int brightness = held(settings.brightness, 0, 256);
    int contrast = held(settings.contrast, 0, 256);
    const int top = brightness + contrast > 255 ? 255 : brightness + contrast;
    if (top - brightness < MENU_MIN_RAMP) {
        contrast = MENU_MIN_RAMP;
        if (brightness > 255 - MENU_MIN_RAMP)
            brightness = 255 - MENU_MIN_RAMP;
    }
    build_ramp(palette, hue_degrees(settings.hue), held(settings.saturation, 0, 256), brightness,
               contrast);
}

void apply_menu_palette()
{
    PALETTE palette;
    build_menu_palette(palette);
    set_palette(palette);
}

void apply_colour_adjustment()
{
    PALETTE palette;
    build_colour_palette(palette);
    set_palette(palette);
}
