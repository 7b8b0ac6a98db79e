// A box of up to five lines below the end box, as wide as it, in the same colours.
#include "view/end_figures.h"

#include <cstdio>

#include "core/opponent_count.h"
#include "display/graphics.h"
#include "world/world.h"

namespace {

constexpr int LINE_SIZE = 80;
constexpr int GAP = 2;    // between the end box and this one, and around the lines
constexpr int MAX_LINES = 5;  // place, two lines of figures, hint, the end box's keys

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

bool end_place_line(const world *w, char *out, int size)
{
    if (!w->figures.fell)
        return false;
    std::snprintf(out, size, "You outlasted %d of %d", w->figures.outlasted, w->actor_count - 1);
    return true;
}

const char *end_hint_line(const world *w, int framerate)
{
    const bool quick = w->figures.survived_ticks < QUICK_LOSS_SECONDS * framerate;
    const bool fewer_offered = w->actor_count - 1 > opponent_counts[0];
    return w->game_over == GAME_LOST && quick && fewer_offered ? FEWER_OPPONENTS_HINT : nullptr;
}

void draw_end_figures(BITMAP *target, const world *w, int framerate)
{
    if (w->game_over == GAME_RUNNING)
        return;
    char place[LINE_SIZE], first[LINE_SIZE], second[LINE_SIZE];
    end_figure_lines(w, framerate, first, second, LINE_SIZE);
    const char *lines[MAX_LINES];
    int count = 0;
    if (end_place_line(w, place, LINE_SIZE))
        lines[count++] = place;
    lines[count++] = first;
    lines[count++] = second;
    if (const char *hint = end_hint_line(w, framerate))
        lines[count++] = hint;
    lines[count++] = END_BOX_KEYS;

    // The end box's own measures: its bottom edge lies at top + 5 lines.
    const int W = target->w, H = target->h;
    const int h = text_height(small_font) + 6;
    const int end_box_bottom = (H - 4 * h) / 2 + 5 * h;
    const int line = text_height(small_font) + GAP;
    const int top = end_box_bottom + GAP, bottom = top + count * line + 2 * GAP;
    rectfill(target, W / 6, top, 5 * W / 6, bottom, 3);
    rect(target, W / 6, top, 5 * W / 6, bottom, 0);
    for (int j = 0; j < count; j++) {
        const int y = top + GAP + 1 + j * line;
        textout_centre_ex(target, small_font, lines[j], W / 2 + 1, y + 1, 0, -1);
        textout_centre_ex(target, small_font, lines[j], W / 2, y, 5, -1);
    }
}
