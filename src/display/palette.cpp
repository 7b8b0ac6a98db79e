// The six-colour palette built from hue, saturation, brightness and contrast.
#include "display/palette.h"

#include "shell/settings.h"

void build_colour_palette(PALETTE palette)
{
    const float h = static_cast<float>(settings.hue);
    const float s = static_cast<float>(settings.saturation * (1.0 / 256));
    const float base = static_cast<float>(settings.brightness);
    float top = static_cast<float>(settings.brightness + settings.contrast);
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
