// A box of three lines below the end box, as wide as it, in the same colours.
#include "view/end_figures.h"

#include <cstdio>

#include "display/graphics.h"
#include "world/world.h"

namespace {

constexpr int LINE_SIZE = 80;
constexpr int GAP = 2;    // between the end box and this one, and around the lines
constexpr int LINES = 3;  // the two lines of figures and the end box's keys

}  // namespace

void end_figure_lines(const world *w, int framerate, char *first, char *second, int size)
{
    const battle_figures &f = w->figures;
    const int seconds = framerate > 0 ? f.survived_ticks / framerate : 0;
    std::snprintf(first, size, "Survived %d:%02d   Kills %d", seconds / 60, seconds % 60,
                  w->actors[0].kills);
    std::snprintf(second, size, "Shots %d, %d%% hit   Damage %d", f.shots_fired, hit_percent(f),
                  f.damage_taken);
}

void draw_end_figures(BITMAP *target, const world *w, int framerate)
{
    if (w->game_over == GAME_RUNNING)
        return;
    char first[LINE_SIZE], second[LINE_SIZE];
    end_figure_lines(w, framerate, first, second, LINE_SIZE);

    // The end box's own measures: its bottom edge lies at top + 5 lines.
    const int W = target->w, H = target->h;
    const int h = text_height(small_font) + 6;
    const int end_box_bottom = (H - 4 * h) / 2 + 5 * h;
    const int line = text_height(small_font) + GAP;
    const int top = end_box_bottom + GAP, bottom = top + LINES * line + 2 * GAP;
    rectfill(target, W / 6, top, 5 * W / 6, bottom, 3);
    rect(target, W / 6, top, 5 * W / 6, bottom, 0);
    const char *lines[LINES] = {first, second, END_BOX_KEYS};
    for (int j = 0; j < LINES; j++) {
        const int y = top + GAP + 1 + j * line;
        textout_centre_ex(target, small_font, lines[j], W / 2 + 1, y + 1, 0, -1);
        textout_centre_ex(target, small_font, lines[j], W / 2, y, 5, -1);
    }
}
