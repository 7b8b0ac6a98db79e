// WCAG relative luminance of palette entries and the outer edge of a picture.
#include "edge_contrast.h"

#include <algorithm>
#include <cmath>

namespace check {

namespace {

// sRGB channel to linear light; the 6-bit entry is widened as the library shows it.
double linear(int six_bit)
{
    const double c = (six_bit * 255 / 63) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const RGB &c)
{
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

}  // namespace

double contrast_ratio(const RGB &a, const RGB &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

edge_figures measure_edge(const BITMAP &picture, const PALETTE palette, int floor_entry)
{
    BITMAP *bmp = const_cast<BITMAP *>(&picture);
    auto drawn = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < bmp->w && y < bmp->h && getpixel(bmp, x, y) != 0;
    };
    edge_figures f;
    double shade_sum = 0, contrast_sum = 0;
    for (int y = 0; y < bmp->h; y++) {
        for (int x = 0; x < bmp->w; x++) {
            if (!drawn(x, y))
                continue;
            const int entry = getpixel(bmp, x, y);
            f.pixels++;
            shade_sum += entry;
            if (drawn(x - 1, y) && drawn(x + 1, y) && drawn(x, y - 1) && drawn(x, y + 1))
                continue;
            f.edge_pixels++;
            contrast_sum += contrast_ratio(palette[entry & 255], palette[floor_entry]);
        }
    }
    if (f.pixels)
        f.mean_shade = shade_sum / f.pixels;
    if (f.edge_pixels)
        f.edge_contrast = contrast_sum / f.edge_pixels;
    return f;
}

}  // namespace check
