// The progress bars: of battlefield generation (on the screen) and of long work (in the frame).
#pragma once

// A terrain progress callback: row `done` of `total` finished grows the bar to the right;
// done == total ends a pass and clears the screen. Does nothing without a screen.
void draw_terrain_progress(int done, int total, void *context);

struct BITMAP;
// The bar of long work (a rebuild, a seek) along the top of `target`, a bitmap of palette
// indices, over the picture drawn there: `done` 0..1 of it filled; negative draws nothing.
void draw_work_progress(BITMAP *target, double done);
