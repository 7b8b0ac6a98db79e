// A lost battle's place and a hint in the end box's free lines, and a box of three lines
// below it, as wide as it, in the same colours.
#include "view/end_figures.h"

#include <cstdio>

#include "core/opponent_count.h"
#include "display/graphics.h"
#include "world/world.h"

namespace {

constexpr int LINE_SIZE = 80;
constexpr int GAP = 2;         // between the end box and this one, and around the lines
constexpr int LINES = 3;       // the two lines of figures and the end box's keys
constexpr int PLACE_LINE = 1;  // in the end box: the line a lost battle leaves blank
constexpr int HINT_LINE = 4;   // in the end box: the room below its last line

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
    char first[LINE_SIZE], second[LINE_SIZE];
    end_figure_lines(w, framerate, first, second, LINE_SIZE);

    // The end box's own measures: its lines lie h apart from `end_top`, its bottom edge at
    // end_top + 5 lines.
    const int W = target->w, H = target->h;
    const int h = text_height(small_font) + 6;
    const int end_top = (H - 4 * h) / 2;
    const auto shadowed = [&](const char *text, int y) {
        textout_centre_ex(target, small_font, text, W / 2 + 1, y + 1, 0, -1);
        textout_centre_ex(target, small_font, text, W / 2, y, 5, -1);
    };
    // A lost battle's end box leaves its second line blank: the place goes there, and the
    // hint after a quick loss in the room below its last line.
    char place[LINE_SIZE];
    if (w->game_over == GAME_LOST && end_place_line(w, place, LINE_SIZE))
        shadowed(place, end_top + PLACE_LINE * h);
    if (const char *hint = end_hint_line(w, framerate))
        shadowed(hint, end_top + HINT_LINE * h);

    const int line = text_height(small_font) + GAP;
    const int top = end_top + 5 * h + GAP, bottom = top + LINES * line + 2 * GAP;
    rectfill(target, W / 6, top, 5 * W / 6, bottom, 3);
    rect(target, W / 6, top, 5 * W / 6, bottom, 0);
    const char *lines[LINES] = {first, second, END_BOX_KEYS};
    for (int j = 0; j < LINES; j++)
        shadowed(lines[j], top + GAP + 1 + j * line);
}
