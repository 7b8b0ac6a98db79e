// The overlay of a battle played back, over the top of the battle's view: the minimap keeps
// the top right, the head-up panel the bottom.
#include "view/replay_overlay.h"

#include "display/graphics.h"
#include "world/world.h"

namespace {

// Draws either a lone prompt near the bottom of the view, in attract mode, or a status line, a
// progress bar and, where their strings are not empty, a warning and a boxed desync message. The
// strings arrive ready formatted and nothing is kept between calls. Positions come from VIEW_W,
// VIEW_H and the font's height, not from the target's size.
constexpr int OVERLAY_SHADOW = 0;
constexpr int TEXT = 5;
constexpr int DIM = 3;
constexpr int OVERLAY_MARGIN = 3;
constexpr int BAR_HEIGHT = 3;
constexpr int BAR_RIGHT_GAP = 70;  // the minimap's width and a little room
constexpr const char *ATTRACT_TEXT = "Press a key";

void text(BITMAP *target, int x, int y, int colour, const std::string &s, bool centred = false)
{
    if (centred) {
        textout_centre_ex(target, small_font, s.c_str(), x + 1, y + 1, OVERLAY_SHADOW, -1);
        textout_centre_ex(target, small_font, s.c_str(), x, y, colour, -1);
        return;
    }
    textout_ex(target, small_font, s.c_str(), x + 1, y + 1, OVERLAY_SHADOW, -1);
    textout_ex(target, small_font, s.c_str(), x, y, colour, -1);
}

void draw_box_line(BITMAP *target, int y, const std::string &s)
{
    const int w = text_length(small_font, s.c_str());
    const int fh = text_height(small_font);
    // Six pixels of padding on each side of the text, hence the 12 added to w for the right edge.
    const int left = VIEW_W / 2 - w / 2 - 6;
    rectfill(target, left, y - 4, left + w + 12, y + fh + 4, 2);
    rect(target, left, y - 4, left + w + 12, y + fh + 4, 0);
    text(target, VIEW_W / 2, y, TEXT, s, true);
}

}  // namespace

void draw_replay_overlay(BITMAP *target, const replay_overlay &o)
{
    const int fh = text_height(small_font);
    if (o.attract) {
        text(target, VIEW_W / 2, VIEW_H - fh - 2 * OVERLAY_MARGIN, TEXT, ATTRACT_TEXT, true);
        return;
    }

    std::string state = o.speed;
    // The end hides a pause: with both set at 1x the line reads only "1x  end".
    if (o.at_end)
        state += "  end";
    else if (o.paused)
        state += "  paused";
    text(target, OVERLAY_MARGIN, OVERLAY_MARGIN, TEXT, o.clock + " / " + o.length + "  " + state);

    // The bar: the recording's length across the view's width left of the minimap.
    const int left = OVERLAY_MARGIN;
    const int right = VIEW_W - BAR_RIGHT_GAP;
    const int top = OVERLAY_MARGIN + fh + 3;
    // Progress outside 0..1 would push the fill beyond the bar's frame.
    double p = o.progress < 0 ? 0 : (o.progress > 1 ? 1 : o.progress);
    rectfill(target, left, top, right, top + BAR_HEIGHT, OVERLAY_SHADOW);
    const int filled = left + static_cast<int>(p * (right - left));
    // The fill stays inside the frame. With filled one past left, filled - 1 would land on the
    // frame itself, so one column at left + 1 is drawn instead; at zero progress nothing is.
    if (filled > left)
        rectfill(target, left + 1, top + 1, filled - 1 > left ? filled - 1 : left + 1,
                 top + BAR_HEIGHT - 1, TEXT);
    rect(target, left, top, right, top + BAR_HEIGHT, DIM);

    if (!o.warning.empty())
        text(target, OVERLAY_MARGIN, top + BAR_HEIGHT + 3, DIM, o.warning);
    if (!o.desync.empty())
        draw_box_line(target, VIEW_H / 2 - fh - 24, o.desync);
}
