// The title card: four seconds of two sliding lines over the version, or until a key.
#include "menu/title.h"

#include "audio/music.h"
#include "core/settings.h"
#include "display/graphics.h"

// Runs a timed opening card: title_init starts the clock and the tune, title_logic advances
// title_time by one tick's share of a second, and title_draw works out the whole picture from that
// time. Drawing changes none of this state, so a skipped or repeated frame does not shift the
// lines.
float title_time = 0.0f;
float title_duration = 4.0f;

namespace {

constexpr int VERSION_MAJOR = 1;
constexpr int VERSION_MINOR = 9;
constexpr const char *FIRST_LINE = "A Tallybrook '05 game";
constexpr const char *SECOND_LINE = "by Velmorth";

constexpr float BLANK_UNTIL = 0.5f;     // only colour 0 before this
constexpr float FIRST_LINE_SET = 1.0f;  // the first line slides in from BLANK_UNTIL to here
constexpr float SECOND_LINE_FROM = 1.5f;
constexpr float SECOND_LINE_SET = 2.0f;
constexpr int LINE_SHADOW_X = 3;
constexpr int LINE_SHADOW_Y = 2;

int title_id()
{
    return STATE_TITLE;
}

void title_init()
{
    title_duration = 4.0f;
    title_time = 0.0f;
    music_play(TUNE_TITLE);
}

int title_logic()
{
    title_time += 1.0f / static_cast<float>(settings.logic_framerate);
    // The negated less-than also ends the card if the time is ever not a number.
    if (!(title_time < title_duration))
        return STATE_MAIN_MENU;
    // The keys after the first are older than the change of screen and go with the title.
    if (keypressed()) {
        const int k = readkey();
        return (k >> 8) == KEY_ESC ? STATE_END : STATE_MAIN_MENU;
    }
    return STATE_TITLE;
}

void title_draw(BITMAP *target)
{
    const int w = target->w;
    const int h = target->h;
    const float t = title_time;
    if (t < BLANK_UNTIL) {
        clear_to_color(target, 0);
        return;
    }
    clear_to_color(target, 1);

    const int fh = text_height(small_font);
    // Drawn twice, colour 0 first and colour 2 one pixel up and left over it; %02d makes 1 and 9
    // read 1.09.
    textprintf_right_ex(target, small_font, w, h - fh, 0, -1, "version %d.%02d", VERSION_MAJOR,
                        VERSION_MINOR);
    textprintf_right_ex(target, small_font, w - 1, h - fh - 1, 2, -1, "version %d.%02d",
                        VERSION_MAJOR, VERSION_MINOR);

    const int big = text_height(large_font);
    const int y1 = h / 2 - big * 3 / 2;
    // The offset falls from the full text length to 0 as the line comes in from the left, and is
    // half the length at 0.75 s. The factor 2.0 is one over the 0.5 s slide, so it must change
    // with BLANK_UNTIL or FIRST_LINE_SET.
    int d = 0;
    if (t < FIRST_LINE_SET)
        d = static_cast<int>(static_cast<float>(text_length(large_font, FIRST_LINE)) *
                             (1.0f - 2.0f * (t - BLANK_UNTIL)));
    const int x1 = w / 2 - d;
    textprintf_centre_ex(target, large_font, x1 + LINE_SHADOW_X, y1 + LINE_SHADOW_Y, 0, -1, "%s",
                         FIRST_LINE);
    textprintf_centre_ex(target, large_font, x1, y1, 5, -1, "%s", FIRST_LINE);

    if (t < SECOND_LINE_FROM)
        return;
    const int y2 = y1 + big * 3 / 2;
    // The line rises from the bottom edge: with h 200 and y2 100, e is 100 at 1.5 s, 50 at 1.75 s
    // and 0 from 2.0 s on.
    int e = 0;
    if (t < SECOND_LINE_SET)
        e = static_cast<int>(static_cast<float>(h - y2) * (1.0f - 2.0f * (t - SECOND_LINE_FROM)));
    textprintf_centre_ex(target, large_font, w / 2 + LINE_SHADOW_X, y2 + e + LINE_SHADOW_Y, 0, -1,
                         "%s", SECOND_LINE);
    textprintf_centre_ex(target, large_font, w / 2, y2 + e, 5, -1, "%s", SECOND_LINE);
}

}  // namespace

void title_state(state *s)
{
    s->id = title_id;
    s->init = title_init;
    s->deinit = nullptr;
    s->logic = title_logic;
    s->draw = title_draw;
}
