// The four item kinds: label, button, option list with its slider, and key binding.
#include "menu/menu_items.h"

#include <algorithm>

#include "display/graphics.h"
#include "input/controller.h"
#include "input/key_events.h"

namespace {

// Rows are laid out for a 320-pixel-wide target.
constexpr int ROW_CENTRE_X = 160;
constexpr int OPTION_CAPTION_RIGHT = 125;
constexpr int SLIDER_LEFT = 133;
constexpr int SLIDER_RIGHT = 186;
// Leaves the thumb two pixels clear of the frame at both ends: 133 + 2 + 49 = 184, which is
// SLIDER_RIGHT - 2.
constexpr int SLIDER_TRACK = 49;  // the span the thumb moves along
constexpr int SLIDER_MIN_THUMB = 8;
constexpr int SLIDER_MIN_HEIGHT = 8;
constexpr int OPTION_TEXT_X = 194;
constexpr int OPTION_EXTRA_WIDTH = 69;
constexpr int BINDING_CAPTION_RIGHT = 144;
constexpr int BINDING_TEXT_X = 176;
constexpr int BINDING_EXTRA_WIDTH = 32;
constexpr const char *WAITING_TEXT = "...";

constexpr int LABEL_COLOUR = 3;

int item_colour(const menu_item *item)
{
    return (item->flags & MENU_SELECTED) ? 5 : 4;
}

int row_height()
{
    return text_height(small_font);
}

// Counts the texts before the null. A list needs at least one, since draw_slider divides by the
// count.
int option_count(const menu_item *item)
{
    int n = 0;
    while (item->options[n])
        n++;
    return n;
}

bool is_press(int k)
{
    // readkey puts the scancode in the high byte and the character in the low one. The keypad's
    // Enter has a scancode of its own and does not count as a press.
    const int n = k >> 8;
    return n == KEY_ENTER || n == KEY_SPACE;
}

// The text a binding row shows after its caption.
const char *binding_text(menu_item *item)
{
    if (item->flags & MENU_CAPTURING)
        return WAITING_TEXT;
    controller *c = selected_controller();
    if (!c || !c->binding_name)
        return "";
    return c->binding_name(c, item->value);
}

// One capture attempt per tick; MENU_CAPTURE once the row lets the keyboard go.
int capture_step(menu_item *item)
{
    if (!(item->flags & MENU_CAPTURING))
        return MENU_STAY;
    controller *c = selected_controller();
    // Tried before the Escape test, so a controller that accepts Escape as a binding wins over
    // cancelling. Without a controller or a capture_binding the row waits until Escape.
    if (c && c->capture_binding && c->capture_binding(c, item->value) == 1) {
        item->flags &= ~MENU_CAPTURING;
        menu_click();
        if (item->on_change)
            item->on_change(item);
        // On this result menu_logic clears menu_capturing and reads no typed keys until its next
        // tick.
        return MENU_CAPTURE;
    }
    if (key[KEY_ESC] || key_pressed_this_tick(KEY_ESC)) {
        item->flags &= ~MENU_CAPTURING;
        return MENU_CAPTURE;
    }
    return MENU_STAY;
}

void draw_slider(const menu_item *item, int y, int c)
{
    const int s = TEXT_SHADOW;
    const int fh = row_height();
    const int n = option_count(item);
    const int hh = std::max(fh / 2, SLIDER_MIN_HEIGHT);
    const int ty = y + (fh - hh) / 2;
    const int by = ty + hh;

    // With three options the thumb is 49 / 3 = 16 wide and starts at 0, 16 or 32. With 37 options
    // the share is 1, so the minimum of 8 applies; value 36 would then start at 47 and is pulled
    // back to 49 - 8 = 41.
    int tw = std::max(SLIDER_TRACK / n, SLIDER_MIN_THUMB);
    int p = item->value * SLIDER_TRACK / n;
    if (p + tw > SLIDER_TRACK)
        p = SLIDER_TRACK - tw;
    // Division loses pixels, so the last option takes the rest of the track: the third of three
    // starts at 32 and is 17 wide instead of 16.
    if (item->value == n - 1)
        tw = SLIDER_TRACK - p;

    BITMAP *t = menu_target;
    // The shadows come first, one pixel down and right, so that the coloured frame and thumb are
    // drawn over them.
    rect(t, SLIDER_LEFT + s, ty + s, SLIDER_RIGHT + s, by + s, 0);
    rectfill(t, SLIDER_LEFT + 3 + p, ty + 3, SLIDER_LEFT + 3 + p + tw, by - 1, 0);
    rect(t, SLIDER_LEFT, ty, SLIDER_RIGHT, by, c);
    rectfill(t, SLIDER_LEFT + 2 + p, ty + 2, SLIDER_LEFT + 2 + p + tw, by - 2, c);
}

}  // namespace

const char *const no_yes_options[] = {"no", "yes", nullptr};

// Does not call on_change, so loading a row does not write the setting back. A value of 18 for a
// list of 17 texts becomes 16.
void set_option_value(menu_item *item, int value)
{
    const int last = option_count(item) - 1;
    item->value = value < 0 ? 0 : (value > last ? last : value);
}

int label_proc(menu_item *item, int message, int argument)
{
    switch (message) {
    case MENU_MSG_DRAW:
        draw_text(menu_target, small_font, ROW_CENTRE_X, argument, LABEL_COLOUR, ALIGN_CENTRE,
                  item->caption);
        return MENU_STAY;
    case MENU_MSG_WIDTH:
        return text_length(small_font, item->caption);
    case MENU_MSG_HEIGHT:
        return row_height();
    default:
        return MENU_STAY;
    }
}

int button_proc(menu_item *item, int message, int argument)
{
    switch (message) {
    case MENU_MSG_DRAW:
        draw_text(menu_target, small_font, ROW_CENTRE_X, argument, item_colour(item), ALIGN_CENTRE,
                  item->caption);
        return MENU_STAY;
    case MENU_MSG_KEY:
        if (!is_press(argument))
            return MENU_STAY;
        if (item->on_change)
            item->on_change(item);
        menu_click();
        // Read after on_change has run. The value is a state id and must differ from MENU_STAY,
        // MENU_BACK and MENU_CAPTURE, which the menu code would take as its own results.
        return item->value;
    case MENU_MSG_WIDTH:
        return text_length(small_font, item->caption);
    case MENU_MSG_HEIGHT:
        return row_height();
    default:
        return MENU_STAY;
    }
}

int option_proc(menu_item *item, int message, int argument)
{
    switch (message) {
    case MENU_MSG_DRAW: {
        const int c = item_colour(item);
        draw_text(menu_target, small_font, OPTION_CAPTION_RIGHT, argument, c, ALIGN_RIGHT,
                  item->caption);
        draw_slider(item, argument, c);
        draw_text(menu_target, small_font, OPTION_TEXT_X, argument, c, ALIGN_LEFT,
                  item->options[item->value]);
        return MENU_STAY;
    }
    case MENU_MSG_KEY: {
        const int n = argument >> 8;
        const int old = item->value;
        if (n == KEY_LEFT && item->value > 0)
            item->value--;
        else if (n == KEY_RIGHT && item->value < option_count(item) - 1)
            item->value++;
        // At either end of the list the value stays, with no click and no handler call. The
        // handler finds the new value already in the row.
        if (item->value != old) {
            menu_click();
            if (item->on_change)
                item->on_change(item);
        }
        return MENU_STAY;
    }
    case MENU_MSG_WIDTH: {
        // All the texts are measured, not just the current one, so the box keeps its width as the
        // value changes. The widest counts twice because caption and text lie on either side of
        // the slider.
        int widest = text_length(small_font, item->caption);
        for (const char *const *o = item->options; *o; o++)
            widest = std::max(widest, text_length(small_font, *o));
        return 2 * widest + OPTION_EXTRA_WIDTH;
    }
    case MENU_MSG_HEIGHT:
        return row_height();
    default:
        return MENU_STAY;
    }
}

int binding_proc(menu_item *item, int message, int argument)
{
    switch (message) {
    case MENU_MSG_DRAW: {
        const int c = item_colour(item);
        draw_text(menu_target, small_font, BINDING_CAPTION_RIGHT, argument, c, ALIGN_RIGHT,
                  item->caption);
        // The "%s" keeps a percent sign in the controller's text from being read as a format.
        draw_text(menu_target, small_font, BINDING_TEXT_X, argument, c, ALIGN_LEFT, "%s",
                  binding_text(item));
        return MENU_STAY;
    }
    case MENU_MSG_KEY:
        if (!is_press(argument))
            return MENU_STAY;
        // The flag makes this row's next ticks try the capture. The returned MENU_CAPTURE makes
        // menu_key set menu_capturing, so typed keys do not move the menu meanwhile.
        item->flags |= MENU_CAPTURING;
        menu_click();
        return MENU_CAPTURE;
    case MENU_MSG_WIDTH: {
        const int caption = text_length(small_font, item->caption);
        // Measured from the text shown now, so the box may change width when the dots replace a
        // binding.
        const int binding = text_length(small_font, binding_text(item));
        return 2 * std::max(caption, binding) + BINDING_EXTRA_WIDTH;
    }
    case MENU_MSG_HEIGHT:
        return row_height();
    case MENU_MSG_TICK:
        return capture_step(item);
    default:
        return MENU_STAY;
    }
}
