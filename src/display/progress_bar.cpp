// The progress bars: battlefield generation, drawn straight onto the screen, and long work, drawn
// into the frame.
#include "display/progress_bar.h"

#include <allegro.h>

#include "display/update_drivers.h"

namespace {

// A palette entry as a pixel value of the screen: the index itself on an 8-bit screen, the
// entry's colour in the screen's format on any other.
int screen_colour(int index)
{
    return bitmap_color_depth(screen) == 8 ? index : palette_color[index];
}

}  // namespace

void draw_terrain_progress(int done, int total, void *)
{
    if (!screen)
        return;
    screen_drawn_over();
    if (done >= total) {
        clear_to_color(screen, screen_colour(255));
        return;
    }
    const int w = SCREEN_W;
    rectfill(screen, done * w / total, 0, done * w / total + w / total, 3, screen_colour(5));
}

void draw_work_progress(BITMAP *target, double done)
{
    if (!target || done < 0.0)
        return;
    const int w = target->w;
    const int filled = static_cast<int>(done * w);
    rectfill(target, 0, 0, w - 1, 2, 1);
    if (filled > 0)
        rectfill(target, 0, 0, filled - 1, 2, 5);
}
