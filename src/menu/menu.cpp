// The menu framework: selection and every typed key, the box layout, and shadowed text.
#include "menu/menu.h"

#include <cstdarg>

#include "audio/sound.h"
#include "core/data_objects.h"
#include "display/graphics.h"
#include "display/palette.h"
#include "display/stars.h"
#include "menu/ticker.h"

// Runs a menu as a table of items ended by a null proc, sending each item messages for set-up,
// ticks, keys, size and drawing. menu_init must come first: it counts the rows and finds the
// selection that menu_logic steps from. menu_logic ticks the rows, then handles at most one key,
// and menu_next_state turns its result into a state id. The globals describe one menu at a time,
// while the selected flag lives in the items and so survives a new menu_init.
int menu_selected = -1;
int menu_count = 0;
// Nonzero while a row waits for a binding; menu_logic then leaves the key buffer to that row.
int menu_capturing = 0;
// Set by menu_draw before any row draws, because the item messages carry no bitmap.
BITMAP *menu_target = nullptr;

namespace {

constexpr int TEXT_BUFFER_SIZE = 512;
constexpr int ROW_GAP = 4;      // added to every row's height
constexpr int BOX_PADDING = 8;  // between the box edge and the rows, on every side
constexpr const char *GAME_NAME = "Kestrawn";
constexpr int TITLE_SHADOW_X = 3;
constexpr int TITLE_SHADOW_Y = 2;

// Steps from the selected row by `step` (wrapping) to the next selectable one.
void move_selection(menu_item *items, int step)
{
    if (menu_selected == -1)
        return;
    const int old = menu_selected;
    int i = old;
    do {
        // Adding menu_count keeps the index from going negative: up from row 0 of 4 gives (0 - 1 +
        // 4) % 4 = 3. With no other selectable row the loop ends back at the old one, without a
        // click.
        i = (i + step + menu_count) % menu_count;
    } while (i != old && !(items[i].flags & MENU_SELECTABLE));
    menu_selected = i;
    if (i != old) {
        items[old].flags &= ~MENU_SELECTED;
        items[i].flags |= MENU_SELECTED;
        menu_click();
    }
}

// One key for the menu: moves the selection, goes back, or goes to the selected row.
int menu_key(menu_item *items, int k)
{
    switch (k >> 8) {
    case KEY_UP:
        move_selection(items, -1);
        return MENU_STAY;
    case KEY_DOWN:
        move_selection(items, 1);
        return MENU_STAY;
    case KEY_ESC:
        return MENU_BACK;
    default:
        break;
    }
    if (menu_selected == -1)
        return MENU_STAY;
    menu_item *selected = &items[menu_selected];
    const int r = selected->proc(selected, MENU_MSG_KEY, k);
    if (r == MENU_CAPTURE) {
        menu_capturing = 1;
        return MENU_STAY;
    }
    menu_capturing = 0;
    return r;
}

}  // namespace

void menu_click()
{
    play_sound(OBJ_SND_MENU, 255, 128, -MENU_PITCH_SPREAD, 0);
}

void draw_text(BITMAP *target, FONT *f, int x, int y, int colour, int align, const char *format,
               ...)
{
    char text[TEXT_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    uvszprintf(text, sizeof text, format, args);
    va_end(args);

    void (*out)(BITMAP *, const FONT *, const char *, int, int, int, int);
    switch (align) {
    case ALIGN_LEFT:
        out = textout_ex;
        break;
    case ALIGN_RIGHT:
        out = textout_right_ex;
        break;
    case ALIGN_CENTRE:
        out = textout_centre_ex;
        break;
    default:
        return;
    }
    // The shadow goes first so that the text covers it; background -1 leaves the pixels between
    // letters alone.
    out(target, f, text, x + TEXT_SHADOW, y + TEXT_SHADOW, 0, -1);
    out(target, f, text, x, y, colour, -1);
}

void menu_init(menu_item *items)
{
    // Whatever the colour settings, a menu can be read: a flat palette is undone here.
    apply_menu_palette();
    set_keyboard_rate(0, 0);
    menu_selected = -1;
    menu_count = 0;
    menu_capturing = 0;

    for (menu_item *item = items; item->proc; item++) {
        item->proc(item, MENU_MSG_INIT, 0);
        menu_count++;
    }
    for (int i = 0; i < menu_count && menu_selected == -1; i++)
        if (items[i].flags & MENU_SELECTED)
            menu_selected = i;
    for (int i = 0; i < menu_count && menu_selected == -1; i++)
        if (items[i].flags & MENU_SELECTABLE) {
            items[i].flags |= MENU_SELECTED;
            menu_selected = i;
        }
}

int menu_next_state(int result, int own_id, int back_id)
{
    if (result == MENU_STAY)
        return own_id;
    if (result == MENU_BACK)
        return back_id;
    // What remains is a state id, so no id may equal MENU_STAY or MENU_BACK.
    return result;
}

int menu_logic(menu_item *items)
{
    step_star_layers();
    ticker_update();

    for (menu_item *item = items; item->proc; item++)
        if (item->proc(item, MENU_MSG_TICK, 0) == MENU_CAPTURE) {
            menu_capturing = 0;
            return MENU_STAY;
        }
    // Every key typed since the last tick, in order, until one leaves the menu or starts a
    // capture (the keys after it then wait: for the capture, or for the next screen).
    while (!menu_capturing && keypressed()) {
        const int r = menu_key(items, readkey());
        if (r != MENU_STAY)
            return r;
    }
    return MENU_STAY;
}

void menu_draw(BITMAP *target, menu_item *items)
{
    menu_target = target;
    draw_background(target);
    ticker_draw(target);

    int rows_height = 0;
    int widest = 0;
    for (menu_item *item = items; item->proc; item++) {
        rows_height += item->proc(item, MENU_MSG_HEIGHT, 0) + ROW_GAP;
        const int w = item->proc(item, MENU_MSG_WIDTH, 0);
        if (w > widest)
            widest = w;
    }

    const int tw = target->w;
    // Centres the box at three fifths of the height: on 200 lines with rows_height 100, top is 120
    // - 58 = 62 and bottom 178.
    const int top = target->h * 3 / 5 - (rows_height + 2 * BOX_PADDING) / 2;

    const int title_y = (top - text_height(large_font)) / 2;
    textprintf_centre_ex(target, large_font, tw / 2 + TITLE_SHADOW_X, title_y + TITLE_SHADOW_Y, 0,
                         -1, "%s", GAME_NAME);
    textprintf_centre_ex(target, large_font, tw / 2, title_y, 5, -1, "%s", GAME_NAME);

    int box_w = widest + 2 * BOX_PADDING;
    if (box_w > tw)
        box_w = tw;
    if (box_w < tw / 3)
        box_w = tw / 3;
    const int left = (tw - box_w) / 2;
    const int bottom = top + rows_height + 2 * BOX_PADDING;
    rectfill(target, left, top, left + box_w, bottom, 2);
    rect(target, left, top, left + box_w, bottom, 0);

    int y = top + BOX_PADDING;
    for (menu_item *item = items; item->proc; item++) {
        item->proc(item, MENU_MSG_DRAW, y);
        // Must advance exactly as the measuring loop did, or the rows would not fit the box.
        y += item->proc(item, MENU_MSG_HEIGHT, 0) + ROW_GAP;
    }
}
