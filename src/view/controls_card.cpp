// The controls card: a box of two columns, the action and its key or button.
#include "view/controls_card.h"

#include <algorithm>
#include <string>

#include "display/graphics.h"
#include "input/controller.h"

// Measures every text first and draws second: the widest action and the widest key name set the
// box's width, the number of rows its height. Entry i here labels the input that binding_name is
// asked for as i, so this order must match the controllers' input numbering.
const char *const input_actions[INPUT_COUNT] = {
    "turn left",   "turn right",   "forward", "backward",
    "strafe left", "strafe right", "fire",    "next weapon",
};

namespace {

constexpr int CARD_X = 4, CARD_Y = 4;  // top-left corner, clear of the minimap and the player
constexpr int PADDING = 5;
constexpr int COLUMN_GAP = 12;
constexpr int CARD_LINE_GAP = 2;
constexpr const char *CARD_TITLE = "CONTROLS";
constexpr const char *MENU_ACTION = "pause, menu";
constexpr const char *MENU_KEY = "Esc";

// The shadow, one pixel right and down in colour 0, goes first so that the text covers it;
// background -1 leaves the box showing between the letters.
void shadowed(BITMAP *target, const char *text, int x, int y, int colour, bool right)
{
    auto out = right ? textout_right_ex : textout_ex;
    out(target, small_font, text, x + 1, y + 1, 0, -1);
    out(target, small_font, text, x, y, colour, -1);
}

}  // namespace

void draw_controls_card(BITMAP *target, controller *c)
{
    // binding_name's text lasts until the next call: keep each one.
    std::string names[INPUT_COUNT];
    // With no controller, or one without binding_name, each key reads "?".
    for (int i = 0; i < INPUT_COUNT; i++)
        names[i] = c && c->binding_name ? c->binding_name(c, i) : "?";

    int action_w = text_length(small_font, MENU_ACTION), name_w = text_length(small_font, MENU_KEY);
    for (int i = 0; i < INPUT_COUNT; i++) {
        action_w = std::max(action_w, text_length(small_font, input_actions[i]));
        name_w = std::max(name_w, text_length(small_font, names[i].c_str()));
    }
    const int line = text_height(small_font) + CARD_LINE_GAP;
    // Capped to keep the margin on both sides: a target 320 wide allows at most 320 - 8 = 312, and
    // the two columns may then overlap.
    const int w = std::min(2 * PADDING + action_w + COLUMN_GAP + name_w, target->w - 2 * CARD_X);
    // The two extra rows are the title and the closing menu line.
    const int h = 2 * PADDING + (INPUT_COUNT + 2) * line;
    const int left = CARD_X, top = CARD_Y, right = CARD_X + w;

    rectfill(target, left, top, right, top + h, 1);
    rect(target, left, top, right, top + h, 0);
    int y = top + PADDING;
    shadowed(target, CARD_TITLE, left + PADDING, y, 5, false);
    y += line;
    for (int i = 0; i < INPUT_COUNT; i++, y += line) {
        shadowed(target, input_actions[i], left + PADDING, y, 4, false);
        shadowed(target, names[i].c_str(), right - PADDING, y, 5, true);
    }
    shadowed(target, MENU_ACTION, left + PADDING, y, 4, false);
    shadowed(target, MENU_KEY, right - PADDING, y, 5, true);
}
