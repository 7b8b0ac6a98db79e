// The three update drivers: double buffering (1), page flipping (2), triple buffering (3).
#pragma once

#include "display/update_driver.h"
#include "display/picture_scaler.h"

void double_buffer_driver(update_driver *driver);
void page_flip_driver(update_driver *driver);
void triple_buffer_driver(update_driver *driver);

// Scaling of the 320x200 buffer onto a screen: integer scale (at least 1) and the top row.
struct buffer_placement {
    int scale;
    int top;
    int height;
};
buffer_placement place_buffer(int screen_w, int screen_h, int buffer_w, int buffer_h);

// Driver 1's show without the retrace wait: the 8-bit picture scaled onto a target of
// target_w x target_h. `converted` is a picture-sized bitmap of the target's depth, through
// which an 8-bit picture is converted with the current palette; null for an 8-bit target.
// `scaler`, made for this picture and target (place_buffer's size), enlarges the picture off
// the target so that it reaches the target in one blit; null stretches it onto the target.
void show_scaled(BITMAP *picture, BITMAP *converted, BITMAP *target, int target_w, int target_h,
                 picture_scaler *scaler = nullptr);
// The same on an 8-bit target for the picture's rows first..last-1 only (through `scaler`
// when it is given, else unscaled: not for a target that stretches).
void show_scaled_rows(BITMAP *picture, BITMAP *target, int target_w, int target_h,
                      picture_scaler *scaler, int first, int last);

// Driver 1 puts only the rows of the picture that changed since the last frame onto an 8-bit
// screen. Whatever draws on the screen itself calls this first: the next frame is put whole.
void screen_drawn_over();
