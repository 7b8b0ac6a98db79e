// Contrast of pictures against the floor they are drawn on (WCAG 2 formula).
#pragma once

#include <allegro.h>

namespace check {

// WCAG contrast ratio of two palette entries (6-bit components), 1 to 21.
double contrast_ratio(const RGB &a, const RGB &b);

struct edge_figures {
    int pixels = 0;            // drawn pixels (not transparent)
    int edge_pixels = 0;       // of them on the outer edge
    double edge_contrast = 0;  // mean contrast of the edge pixels against the floor
    double mean_shade = 0;     // mean palette entry of all drawn pixels
};

// The outer edge: every drawn pixel with a transparent pixel (entry 0) or the picture's
// border among its four neighbours.
edge_figures measure_edge(const BITMAP &picture, const PALETTE palette, int floor_entry);

}  // namespace check
