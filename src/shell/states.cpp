// The table of states: the ten designed screens in their fixed slot order, then the list of
// replays, the replay screen and the watch of how the battle in play ended.
#include "shell/states.h"

#include "menu/about.h"
#include "menu/gfx_settings.h"
#include "menu/menu_screens.h"
#include "menu/replay_list.h"
#include "menu/title.h"
#include "shell/game_screens.h"
#include "shell/replay_screen.h"

state states[STATE_SLOTS];
int state_count = 0;
int current_state = -1;
int previous_state = -1;

void register_states(int first_state_id)
{
    void (*const setups[])(state *) = {
        main_menu_state,       options_menu_state,   gfx_settings_state, sound_levels_state,
        system_settings_state, setup_controls_state, title_state,        about_state,
        new_game_state,        continue_game_state,  replay_list_state,  replay_state,
        watch_end_state,
    };
    int slot = 0;
    for (auto setup : setups)
        setup(&states[slot++]);
    state_count = slot;
    current_state = 6;  // the title screen
    if (find_state_slot(first_state_id) >= 0)
        current_state = find_state_slot(first_state_id);
}

int find_state_slot(int id)
{
    for (int slot = 0; slot < state_count; slot++)
        if (states[slot].id && states[slot].id() == id)
            return slot;
    return -1;
}
