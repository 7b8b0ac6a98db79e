// The main loop between two screens: what was typed before a change of screen stays with the
// screen left, what is typed during the change and its transition reaches the next screen, and
// the screen left is put away after its picture and before the next one is set up.
#include <gtest/gtest.h>

#include <allegro.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "core/state.h"
#include "display/graphics.h"
#include "display/transition.h"
#include "input/key_events.h"
#include "shell/main_loop.h"
#include "shell/states.h"
#include "shell/tick_clock.h"
#include "menu_fixture.h"

namespace {

std::vector<std::string> steps;  // what the two screens saw, in order
bool leaving = false;            // the first screen has asked for the second
bool typed_in_transition = false;
int transition_frames = 0;
std::vector<int> second_keys;  // the key buffer at the second screen's first tick
bool second_w = false, second_t = false;
BITMAP *frame = nullptr;

void type_key(int scancode, int ascii)
{
    simulate_keypress(scancode << 8 | ascii);
    key_event_arrived(scancode);
    key_event_arrived(scancode | 0x80);
}

int first_id()
{
    return STATE_TITLE;
}
void first_init() {}
void first_deinit()
{
    steps.push_back("first deinit");
}
int first_logic()
{
    // Typed during the tick that leaves: older than the change.
    type_key(KEY_DOWN, 0);
    type_key(KEY_T, 't');
    leaving = true;
    return STATE_MAIN_MENU;
}
void first_draw(BITMAP *)
{
    if (leaving)
        steps.push_back("first picture");
}

int second_id()
{
    return STATE_MAIN_MENU;
}
void second_init()
{
    steps.push_back("second init");
}
int second_logic()
{
    steps.push_back("second logic");
    while (keypressed())
        second_keys.push_back(readkey() >> 8);
    second_w = key_pressed_this_tick(KEY_W);
    second_t = key_pressed_this_tick(KEY_T);
    close_requested = 1;
    return STATE_MAIN_MENU;
}
void second_draw(BITMAP *)
{
    if (active_transition)  // the picture, not a frame
        steps.push_back("second picture");
}

// The loop's frames stand in for the timer: each asks for one more tick, and a frame drawn
// while the transition runs is when the player types.
BITMAP *frame_buffer()
{
    if (active_transition && leaving) {
        transition_frames++;
        if (!typed_in_transition) {
            typed_in_transition = true;
            type_key(KEY_ENTER, '\r');
            type_key(KEY_W, 'w');
        }
    }
    logic_ticks++;
    return frame;
}
void no_show() {}
void no_timer(long) {}

}  // namespace

TEST(MainLoop, KeysTypedDuringATransitionReachTheNextScreenAndOlderOnesDoNot)
{
    const state saved_states[2] = {states[0], states[1]};
    const int saved_current = current_state;
    const int saved_count = state_count;
    const update_driver saved_driver = active_driver;
    void (*const saved_timer)(long) = install_tick_timer;
    KEYBOARD_DRIVER *const saved_keyboard = keyboard_driver;
    const game_settings saved_settings = settings;
    keyboard_driver = &menu_fixture::null_keyboard;  // readkey reads the buffer
    settings.reduce_cpu_usage = 0;
    settings.limit_framerate = 1;
    settings.display_framerate = 0;
    frame = create_bitmap_ex(8, 320, 200);
    ASSERT_NE(frame, nullptr);
    active_driver = update_driver{nullptr, nullptr, no_show, frame_buffer};
    install_tick_timer = no_timer;
    reset_tick_clock();
    states[0] = {first_id, first_init, first_deinit, first_logic, first_draw};
    states[1] = {second_id, second_init, nullptr, second_logic, second_draw};
    state_count = 2;
    current_state = 0;
    close_requested = 0;
    clear_keybuf();
    key_events_drop_waiting();

    main_loop();

    EXPECT_EQ(steps, (std::vector<std::string>{"first picture", "first deinit", "second init",
                                               "second picture", "second logic"}));
    EXPECT_GT(transition_frames, 10) << "the transition ran in frames of its own";
    EXPECT_TRUE(typed_in_transition);
    EXPECT_EQ(second_keys, (std::vector<int>{KEY_ENTER, KEY_W})) << "the key buffer";
    EXPECT_TRUE(second_w) << "a press made during the transition";
    EXPECT_FALSE(second_t) << "a press made before the change";

    if (active_transition) {
        transition_destroy(active_transition);
        active_transition = nullptr;
    }
    destroy_bitmap(frame);
    active_driver = saved_driver;
    install_tick_timer = saved_timer;
    reset_tick_clock();
    keyboard_driver = saved_keyboard;
    settings = saved_settings;
    states[0] = saved_states[0];
    states[1] = saved_states[1];
    current_state = saved_current;
    state_count = saved_count;
    close_requested = 0;
    logic_ticks = 0;
    clear_keybuf();
}
