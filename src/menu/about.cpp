// The About screen: a menu of text rows with one Back button.
#include "menu/about.h"

#include "menu/menu.h"
#include "menu/menu_items.h"

namespace {

// Gives the shared menu code a static table and the callbacks that run it as a screen. Entering
// resets the menu, each tick turns the menu's result into a state id, and drawing passes the
// target on.
menu_item about_items[] = {
    {label_proc, "Kestrawn", 0, 0, nullptr, nullptr},
    {label_proc, "Created in 72 hours by Velmorth", 0, 0, nullptr, nullptr},
    {label_proc, "for Tallybrook 2005", 0, 0, nullptr, nullptr},
    {label_proc, " ", 0, 0, nullptr, nullptr},
    {label_proc, "War is raging outside!", 0, 0, nullptr, nullptr},
    {label_proc, "In order to achive piece you must survive", 0, 0, nullptr, nullptr},
    {label_proc, "the battles and kill everyone in your sight!", 0, 0, nullptr, nullptr},
    {label_proc, "Take your gun and kill for peace!", 0, 0, nullptr, nullptr},
    {label_proc, " ", 0, 0, nullptr, nullptr},
    {button_proc, "Back", MENU_SELECTABLE, STATE_MAIN_MENU, nullptr, nullptr},
    {nullptr, nullptr, 0, 0, nullptr, nullptr},
};

int about_id()
{
    return STATE_ABOUT;
}

void about_init()
{
    menu_init(about_items);
}

int about_logic()
{
    // Back returns its own value, STATE_MAIN_MENU, which passes through unchanged; ESC reaches the
    // same state through the last argument.
    return menu_next_state(menu_logic(about_items), STATE_ABOUT, STATE_MAIN_MENU);
}

void about_draw(BITMAP *target)
{
    menu_draw(target, about_items);
}

}  // namespace

void about_state(state *s)
{
    s->id = about_id;
    s->init = about_init;
    // The rows are static, so leaving has nothing to free.
    s->deinit = nullptr;
    s->logic = about_logic;
    s->draw = about_draw;
}
