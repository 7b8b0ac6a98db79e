// The table of states: ten screens in their fixed slot order.
#include "shell/states.h"

#include "menu/about.h"
#include "menu/gfx_settings.h"
#include "menu/menu_screens.h"
#include "menu/title.h"
#include "shell/game_screens.h"

state states[STATE_SLOTS];
int state_count = 0;
int current_state = -1;
int previous_state = -1;

void register_states()
{
    void (*const setups[])(state *) = {
        main_menu_state,      options_menu_state, gfx_settings_state, sound_levels_state,
        system_settings_state, setup_controls_state, title_state,      about_state,
        new_game_state,       continue_game_state,
    };
    int slot = 0;
    for (auto setup : setups)
        setup(&states[slot++]);
    state_count = slot;
    current_state = 6;  // the title screen
}

int find_state_slot(int id)
{
    for (int slot = 0; slot < state_count; slot++)
        if (states[slot].id && states[slot].id() == id)
            return slot;
    return -1;
}
