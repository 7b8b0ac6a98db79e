// The bar along the top of the screen that shows the battlefield being made.
#pragma once

// A terrain progress callback: row `done` of `total` finished grows the bar to the right;
// done == total ends a pass and clears the screen. Does nothing without a screen.
void draw_terrain_progress(int done, int total, void *context);
