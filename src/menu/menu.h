// Menus as static tables of items driven by the key buffer, and shadowed text.
#pragma once

#include <allegro.h>

struct menu_item;
using menu_proc = int (*)(menu_item *item, int message, int argument);

// One row of a menu; a menu ends with an all-zero item.
struct menu_item {
    menu_proc proc;                      // the item kind
    const char *caption;                 // drawn as a format string
    int flags;                           // MENU_SELECTABLE, MENU_SELECTED, MENU_CAPTURING
    int value;                           // button: state id; option: index; binding: input index
    const char *const *options;          // option lists: null-terminated texts
    void (*on_change)(menu_item *item);  // optional: after a press, a change or a capture
};

enum { MENU_SELECTABLE = 1, MENU_SELECTED = 2, MENU_CAPTURING = 8 };
// Allegro's GUI takes the plain MSG_ names.
enum {
    MENU_MSG_INIT = 0,
    MENU_MSG_DRAW,
    MENU_MSG_KEY,
    MENU_MSG_WIDTH,
    MENU_MSG_HEIGHT,
    MENU_MSG_TICK
};
enum { MENU_STAY = 1000, MENU_BACK = 1001, MENU_CAPTURE = 1002 };

enum { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTRE = 2 };
constexpr int TEXT_SHADOW = 1;
constexpr int MENU_PITCH_SPREAD = 100;

extern int menu_selected;
extern int menu_count;
extern int menu_capturing;
extern BITMAP *menu_target;

void menu_init(menu_item *items);
// One tick: the rows' ticks, then every key waiting in the buffer, in order, until one leaves
// the menu (its result) or starts a capture.
int menu_logic(menu_item *items);
void menu_draw(BITMAP *target, menu_item *items);
// Maps menu_logic's result to the next state id: stay gives own_id, ESC gives back_id.
int menu_next_state(int result, int own_id, int back_id);

// Formats into 512 bytes (longer text is cut) and draws it over a one-pixel shadow in colour 0.
// align: ALIGN_LEFT (x is the left edge), ALIGN_RIGHT (the right edge), ALIGN_CENTRE; others draw
// nothing.
void draw_text(BITMAP *target, FONT *f, int x, int y, int colour, int align, const char *format,
               ...);

// The menu click: sample 40 at full volume, centred, with a random pitch.
void menu_click();
