// The three update drivers: double buffering (1), page flipping (2), triple buffering (3).
#pragma once

#include "display/graphics.h"

void double_buffer_driver(update_driver *driver);
void page_flip_driver(update_driver *driver);
void triple_buffer_driver(update_driver *driver);

// Scaling of the 320x200 buffer onto a screen: integer scale and the top row.
struct buffer_placement {
    int scale;
    int top;
    int height;
};
buffer_placement place_buffer(int screen_w, int screen_h, int buffer_w, int buffer_h);
