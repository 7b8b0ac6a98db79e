// A small box with a message for the player.
#include "menu/message_box.h"

#include <algorithm>

#include "display/graphics.h"
#include "menu/menu.h"

namespace {

// Draws a message and a hint in a box centred on a bitmap. draw_message_box works out the room for
// text, lets wrap_text split the message at blanks, sizes the box from the widest line and the
// number of lines, then paints the box before the text. Nothing is kept between calls, so a box
// that should stay visible has to be drawn again with each frame.
constexpr int BOX_MARGIN = 8;     // between the box and its text
constexpr int SCREEN_MARGIN = 8;  // between the box and the target's edges
constexpr int LINE_GAP = 3;

}  // namespace

std::vector<std::string> wrap_text(FONT *f, const std::string &text, int width)
{
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        const size_t blank = text.find(' ', at);
        const size_t end = blank == std::string::npos ? text.size() : blank;
        const std::string word = text.substr(at, end - at);
        // Steps over the blank. After the last word this is one past the text's size, which ends
        // the loop.
        at = end + 1;
        // Neighbouring blanks give empty words; dropping them turns "a  b" into "a b".
        if (word.empty())
            continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        // The test for an empty line keeps an overlong first word from pushing an empty line ahead
        // of it.
        if (!line.empty() && text_length(f, longer.c_str()) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    // Empty text still gives one empty line, so callers get at least one.
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

void draw_message_box(BITMAP *target, const std::string &message, const char *hint)
{
    // A target 320 pixels wide leaves 320 - 2 * (8 + 8) = 288 for text.
    const int inner = target->w - 2 * (SCREEN_MARGIN + BOX_MARGIN);
    std::vector<std::string> lines = wrap_text(small_font, message, inner);
    const int fh = text_height(small_font);
    int widest = text_length(small_font, hint);
    for (const std::string &l : lines)
        widest = std::max(widest, text_length(small_font, l.c_str()));
    widest = std::min(widest, inner);

    const int rows = static_cast<int>(lines.size()) + 1;
    const int box_w = widest + 2 * BOX_MARGIN;
    // Two message lines and the hint in an 8-pixel font give 3 * 11 + 3 + 16 = 52. The single
    // extra gap sets the hint apart from the message.
    const int box_h = rows * (fh + LINE_GAP) + LINE_GAP + 2 * BOX_MARGIN;
    const int left = (target->w - box_w) / 2;
    const int top = (target->h - box_h) / 2;
    rectfill(target, left, top, left + box_w, top + box_h, 2);
    rect(target, left, top, left + box_w, top + box_h, 0);

    // The message as plain text: a file's words are never a format.
    int y = top + BOX_MARGIN;
    for (const std::string &l : lines) {
        draw_text(target, small_font, target->w / 2, y, 5, ALIGN_CENTRE, "%s", l.c_str());
        y += fh + LINE_GAP;
    }
    draw_text(target, small_font, target->w / 2, y + LINE_GAP, 3, ALIGN_CENTRE, "%s", hint);
}
