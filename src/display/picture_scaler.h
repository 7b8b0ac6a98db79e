// Enlarging the finished picture for the screen: the pixels stretch_blit would give, from
// tables made once per mode, into a memory bitmap that then reaches the screen in one blit.
#pragma once

#include <allegro.h>

#include <vector>

// Which source column and row each pixel of the enlarged picture comes from.
struct picture_scaler {
    int source_w = 0, source_h = 0;
    BITMAP *scaled = nullptr;    // owned: memory bitmap of the target's size and depth
    std::vector<int> column_of;  // per target column
    std::vector<int> row_of;     // per target row
    int repeat = 0;              // n when column x comes from x / n for every x, else 0
};

// Prepares scaling a source_w x source_h picture to target_w x target_h at depth; false when
// the bitmap cannot be made (the scaler is then left empty).
bool picture_scaler_create(picture_scaler *s, int source_w, int source_h, int target_w,
                           int target_h, int depth);
void picture_scaler_destroy(picture_scaler *s);
// Fills s->scaled from source (the size and depth it was made for) with the pixels of
// stretch_blit(source, s->scaled, 0, 0, source_w, source_h, 0, 0, scaled w, scaled h).
void picture_scaler_run(picture_scaler *s, BITMAP *source);
// The same for the enlarged picture's rows first..last-1 only.
void picture_scaler_run_rows(picture_scaler *s, BITMAP *source, int first, int last);
