// The main menu and the OPTIONS, SOUND LEVELS, SETUP CONTROLS and SYSTEM SETTINGS screens.
#include "menu/menu_screens.h"

#include "audio/music.h"
#include "core/game_speed.h"
#include "core/opponent_count.h"
#include "core/paths.h"
#include "core/regular_file.h"
#include "core/settings.h"
#include "input/controller.h"
#include "menu/menu_items.h"
#include "replay/replay_choosing.h"
#include "replay/replays.h"
#include "session/battle_session.h"

namespace {

// Supplies five menu screens, each a table of rows with id, init, logic and draw callbacks that
// the functions at the end put into a state. A screen's init hands its table to menu_init and
// loads any option rows from settings; a changed option writes its setting at once through its
// handler, and a pressed button gives the id of the next state. The main menu does more: before
// menu_init it decides whether the continue row can be chosen, and on each tick it counts idle
// time towards starting a replay by itself.
const char *const percent[] = {"0%%",  "10%%", "20%%", "30%%", "40%%",  "50%%",
                               "60%%", "70%%", "80%%", "90%%", "100%%", nullptr};
// The index is stored as settings.controller_id, so the order of these texts must match the
// numbering of the controllers.
const char *const controller_names[] = {"keyboard", "gamepad", nullptr};
// The texts of game_speeds, in its order.
const char *const speed_names[] = {"55%%", "70%%", "85%%", "100%%", nullptr};
// The texts of opponent_counts, in its order.
const char *const opponent_names[] = {"8", "16", "32", "64", nullptr};

// These constants are indices into the tables below and must follow any change of row order. The
// main menu has no heading, so its row 1 is the second button; in the other tables row 0 is the
// heading.
constexpr int CONTINUE_ROW = 1;
constexpr int SOUND_ROW = 1;
constexpr int MUSIC_ROW = 2;
constexpr int CONTROLLER_ROW = 1;
constexpr int SHOW_FRAMERATE_ROW = 1;
constexpr int CAP_FRAMERATE_ROW = 2;
constexpr int CONSERVE_POWER_ROW = 3;
constexpr int GAME_SPEED_ROW = 4;
constexpr int CONTROLS_CARD_ROW = 5;
constexpr int HIT_MARKS_ROW = 6;
constexpr int END_FIGURES_ROW = 7;
constexpr int OPPONENTS_ROW = 8;

void set_sound_volume(menu_item *item)
{
    // The index itself is stored, so a volume is kept as 0 to 10 and not as a percentage.
    settings.sound_volume = item->value;
}
void set_music_volume(menu_item *item)
{
    settings.music_volume = item->value;
}
void set_controller(menu_item *item)
{
    settings.controller_id = item->value;
}
void set_display_framerate(menu_item *item)
{
    settings.display_framerate = item->value;
}
void set_limit_framerate(menu_item *item)
{
    settings.limit_framerate = item->value;
}
void set_reduce_cpu_usage(menu_item *item)
{
    settings.reduce_cpu_usage = item->value;
}
void set_game_speed(menu_item *item)
{
    // The setting holds the speed from the table, not the index; system_init finds the index again
    // with game_speed_index. Opponents work the same way.
    settings.game_speed = game_speeds[item->value];
}
void set_controls_card(menu_item *item)
{
    settings.controls_card = item->value;
}
void set_hit_marks(menu_item *item)
{
    settings.hit_marks = item->value;
}
void set_end_figures(menu_item *item)
{
    settings.end_figures = item->value;
}
void set_opponents(menu_item *item)
{
    settings.opponents = opponent_counts[item->value];
}

// While a battle is paused the menu opens on "Continue Game", so that a reflex Enter after
// Escape resumes it instead of throwing it away.
void select_continue_row()
{
    // All the rows are cleared first because menu_init takes the first row flagged as selected: a
    // flag left on "New Game", row 0, would win over this one.
    for (menu_item *item = main_menu_items; item->proc; item++)
        item->flags &= ~MENU_SELECTED;
    main_menu_items[CONTINUE_ROW].flags |= MENU_SELECTED;
}

// "Continue Game" is a button only while a game is in progress, or one kept when the program
// last ended waits to be resumed.
void switch_continue_row(bool can_continue)
{
    // Only the kind and the flags are switched. The value stays STATE_CONTINUE_GAME, so the row
    // works again as soon as it is a button.
    menu_item &row = main_menu_items[CONTINUE_ROW];
    if (can_continue) {
        row.proc = button_proc;
        row.flags |= MENU_SELECTABLE;
        return;
    }
    row.proc = label_proc;
    // Left selected when the game was continued: a label cannot hold the selection.
    row.flags &= ~(MENU_SELECTABLE | MENU_SELECTED);
}

// The idle show: after a minute in the main menu without a key, the battle shipped beside
// game.dat plays until a key is pressed.
int idle_ticks = 0;

std::string attract_path()
{
    // A data_path of "data/game.dat" gives the folder "data/". Without a slash the result is the
    // bare file name, which is looked up in the current directory.
    std::string path(data_path);
    const size_t slash = path.rfind('/');
    path = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return path + ATTRACT_REPLAY_NAME;
}

bool attract_due()
{
    // keypressed only looks at the buffer, so the key that ends the wait is still there for
    // menu_logic to act on.
    if (keypressed())
        idle_ticks = 0;
    else
        idle_ticks++;
    // idle_ticks grows by one per call, and main_menu_logic calls this once each time it runs, so
    // the limit in seconds is multiplied by the logic rate.
    if (idle_ticks < ATTRACT_IDLE_SECONDS * settings.logic_framerate)
        return false;
    // Reset before the checks below, so that a refused or unusable replay is considered again
    // after another full wait and not on the very next tick.
    idle_ticks = 0;
    if (attract_refused)
        return false;
    const std::string path = attract_path();
    if (!is_regular_file_of_sane_size(path.c_str(), MAX_ATTRACT_FILE_BYTES))
        return false;
    // The replay must be chosen before true is returned, because main_menu_logic then goes
    // straight to STATE_REPLAY.
    choose_replay(path, STATE_MAIN_MENU, true);
    return true;
}

int main_menu_id()
{
    return STATE_MAIN_MENU;
}
void main_menu_init()
{
    // The row first: menu_init then finds the selection among what is selectable now.
    const bool can_continue = battle_in_play_running() || paused_replay_waiting();
    switch_continue_row(can_continue);
    // Otherwise the selection of the last visit stands, unless it was on the continue row, which
    // has just lost it; menu_init then selects the first selectable row.
    if (can_continue)
        select_continue_row();
    menu_init(main_menu_items);
    music_play(TUNE_MENU);
    // The wait starts afresh on each entry, so time counted on an earlier visit does not bring the
    // show forward.
    idle_ticks = 0;
}
int main_menu_logic()
{
    // When the show is due, this tick's menu_logic is skipped and no key is read.
    if (attract_due())
        return STATE_REPLAY;
    // Escape here gives STATE_END, the same id as the "Exit" button.
    return menu_next_state(menu_logic(main_menu_items), STATE_MAIN_MENU, STATE_END);
}
void main_menu_draw(BITMAP *target)
{
    menu_draw(target, main_menu_items);
}

int options_id()
{
    return STATE_OPTIONS;
}
void options_init()
{
    // There are no values to load, as this table holds only a heading and buttons.
    menu_init(options_menu_items);
}
int options_logic()
{
    return menu_next_state(menu_logic(options_menu_items), STATE_OPTIONS, STATE_MAIN_MENU);
}
void options_draw(BITMAP *target)
{
    menu_draw(target, options_menu_items);
}

int sound_id()
{
    return STATE_SOUND_LEVELS;
}
void sound_init()
{
    menu_init(sound_levels_items);
    set_option_value(&sound_levels_items[SOUND_ROW], settings.sound_volume);
    set_option_value(&sound_levels_items[MUSIC_ROW], settings.music_volume);
}
int sound_logic()
{
    return menu_next_state(menu_logic(sound_levels_items), STATE_SOUND_LEVELS, STATE_OPTIONS);
}
void sound_draw(BITMAP *target)
{
    menu_draw(target, sound_levels_items);
}

int controls_id()
{
    return STATE_SETUP_CONTROLS;
}
void controls_init()
{
    menu_init(setup_controls_items);
    // Loaded from controller_in_use() and not from settings.controller_id. The two may differ, and
    // the setting is left alone until the row is changed.
    set_option_value(&setup_controls_items[CONTROLLER_ROW], controller_in_use());
}
int controls_logic()
{
    return menu_next_state(menu_logic(setup_controls_items), STATE_SETUP_CONTROLS, STATE_OPTIONS);
}
void controls_draw(BITMAP *target)
{
    menu_draw(target, setup_controls_items);
}

int system_id()
{
    return STATE_SYSTEM_SETTINGS;
}
void system_init()
{
    menu_init(system_settings_items);
    set_option_value(&system_settings_items[SHOW_FRAMERATE_ROW], settings.display_framerate);
    set_option_value(&system_settings_items[CAP_FRAMERATE_ROW], settings.limit_framerate);
    set_option_value(&system_settings_items[CONSERVE_POWER_ROW], settings.reduce_cpu_usage);
    // A speed that is not in the table gives a negative index and shows as the first row, "55%".
    // The setting keeps its own value until the row is changed.
    const int speed = game_speed_index(settings.game_speed);
    set_option_value(&system_settings_items[GAME_SPEED_ROW], speed < 0 ? 0 : speed);
    // The comparison makes any non-zero setting a "yes". The three yes/no rows above rely on
    // clamping instead, so there -1 would show as "no", while here it shows as "yes".
    set_option_value(&system_settings_items[CONTROLS_CARD_ROW], settings.controls_card != 0);
    set_option_value(&system_settings_items[HIT_MARKS_ROW], settings.hit_marks != 0);
    set_option_value(&system_settings_items[END_FIGURES_ROW], settings.end_figures != 0);
    // An unlisted count shows as the default number of opponents and not as the first row, unlike
    // the speed above. The setting itself is not corrected here.
    const int opponents = opponent_count_index(settings.opponents);
    set_option_value(&system_settings_items[OPPONENTS_ROW],
                     opponents < 0 ? opponent_count_index(DEFAULT_OPPONENTS) : opponents);
}
int system_logic()
{
    return menu_next_state(menu_logic(system_settings_items), STATE_SYSTEM_SETTINGS, STATE_OPTIONS);
}
void system_draw(BITMAP *target)
{
    menu_draw(target, system_settings_items);
}

// deinit is null for all five screens: the tables are static and the handlers have already stored
// each change, so leaving has nothing to free or save.
void fill_state(state *s, int (*id)(), void (*init)(), int (*logic)(), void (*draw)(BITMAP *))
{
    s->id = id;
    s->init = init;
    s->deinit = nullptr;
    s->logic = logic;
    s->draw = draw;
}

constexpr int SEL = MENU_SELECTABLE;

}  // namespace

// Not constant, because the framework keeps the selection in the flags and switch_continue_row
// rewrites the second row before each menu_init. The item with a null proc ends the table and must
// stay last, since the loops stop at it.
menu_item main_menu_items[] = {
    {button_proc, "New Game", SEL, STATE_NEW_GAME, nullptr, nullptr},
    {button_proc, "Continue Game", SEL, STATE_CONTINUE_GAME, nullptr, nullptr},
    {button_proc, "Options", SEL, STATE_OPTIONS, nullptr, nullptr},
    {button_proc, "About", SEL, STATE_ABOUT, nullptr, nullptr},
    {button_proc, "Replays", SEL, STATE_REPLAYS, nullptr, nullptr},
    {button_proc, "Exit", SEL, STATE_END, nullptr, nullptr},
    {nullptr, nullptr, 0, 0, nullptr, nullptr},
};

// A button's value is the id of the state it opens. "Back" names the same state that options_logic
// gives for Escape, so the two should be changed together.
menu_item options_menu_items[] = {
    {label_proc, "OPTIONS", 0, 0, nullptr, nullptr},
    {button_proc, "Graphics", SEL, STATE_GFX_SETTINGS, nullptr, nullptr},
    {button_proc, "Sound", SEL, STATE_SOUND_LEVELS, nullptr, nullptr},
    {button_proc, "Controls", SEL, STATE_SETUP_CONTROLS, nullptr, nullptr},
    {button_proc, "System", SEL, STATE_SYSTEM_SETTINGS, nullptr, nullptr},
    {button_proc, "Back", SEL, STATE_MAIN_MENU, nullptr, nullptr},
    {nullptr, nullptr, 0, 0, nullptr, nullptr},
};

// The percent texts double their signs because draw_text treats each option text as a format:
// "100%%" is drawn as "100%".
menu_item sound_levels_items[] = {
    {label_proc, "SOUND LEVELS", 0, 0, nullptr, nullptr},
    {option_proc, "Sound", SEL, 0, percent, set_sound_volume},
    {option_proc, "Music", SEL, 0, percent, set_music_volume},
    {button_proc, "Back", SEL, STATE_OPTIONS, nullptr, nullptr},
    {nullptr, nullptr, 0, 0, nullptr, nullptr},
};

// In the binding rows the value is the input index handed to binding_name and capture_binding, not
// a state id. They can be reordered freely, as only the controller row is found by its index.
menu_item setup_controls_items[] = {
    {label_proc, "SETUP CONTROLS", 0, 0, nullptr, nullptr},
    {option_proc, "Controller", SEL, 0, controller_names, set_controller},
    {binding_proc, "Left (turn left)", SEL, INPUT_LEFT, nullptr, nullptr},
    {binding_proc, "Right (turn right)", SEL, INPUT_RIGHT, nullptr, nullptr},
    {binding_proc, "Up (forward)", SEL, INPUT_UP, nullptr, nullptr},
    {binding_proc, "Down (backward)", SEL, INPUT_DOWN, nullptr, nullptr},
    {binding_proc, "Strafe Left", SEL, INPUT_STRAFE_LEFT, nullptr, nullptr},
    {binding_proc, "Strafe Right", SEL, INPUT_STRAFE_RIGHT, nullptr, nullptr},
    {binding_proc, "Button A (fire)", SEL, INPUT_BUTTON_A, nullptr, nullptr},
    {binding_proc, "Button B (next weapon)", SEL, INPUT_BUTTON_B, nullptr, nullptr},
    {button_proc, "Back", SEL, STATE_OPTIONS, nullptr, nullptr},
    {nullptr, nullptr, 0, 0, nullptr, nullptr},
};

// The order must match the row constants from SHOW_FRAMERATE_ROW to OPPONENTS_ROW. A row put in
// the middle without changing them would make system_init load settings into the wrong rows.
menu_item system_settings_items[] = {
    {label_proc, "SYSTEM SETTINGS", 0, 0, nullptr, nullptr},
    {option_proc, "Show Framerate", SEL, 0, no_yes_options, set_display_framerate},
    {option_proc, "Cap Framerate", SEL, 0, no_yes_options, set_limit_framerate},
    {option_proc, "Conserve Power", SEL, 0, no_yes_options, set_reduce_cpu_usage},
    {option_proc, "Game Speed", SEL, 0, speed_names, set_game_speed},
    {option_proc, "Controls Card", SEL, 0, no_yes_options, set_controls_card},
    {option_proc, "Hit Marks", SEL, 0, no_yes_options, set_hit_marks},
    {option_proc, "End Figures", SEL, 0, no_yes_options, set_end_figures},
    {option_proc, "Opponents", SEL, 0, opponent_names, set_opponents},
    {button_proc, "Back", SEL, STATE_OPTIONS, nullptr, nullptr},
    {nullptr, nullptr, 0, 0, nullptr, nullptr},
};

void main_menu_state(state *s)
{
    fill_state(s, main_menu_id, main_menu_init, main_menu_logic, main_menu_draw);
}
void options_menu_state(state *s)
{
    fill_state(s, options_id, options_init, options_logic, options_draw);
}
void sound_levels_state(state *s)
{
    fill_state(s, sound_id, sound_init, sound_logic, sound_draw);
}
void setup_controls_state(state *s)
{
    fill_state(s, controls_id, controls_init, controls_logic, controls_draw);
}
// As with the other four, this only fills in the callbacks; the rows get their values when init is
// called.
void system_settings_state(state *s)
{
    fill_state(s, system_id, system_init, system_logic, system_draw);
}
