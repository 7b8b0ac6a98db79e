// The main loop: due ticks run the logic (or the transition), then a frame is drawn.
#include "shell/main_loop.h"

#include <allegro.h>

#include <chrono>

#include "audio/music.h"
#include "core/long_work.h"
#include "core/settings.h"
#include "display/graphics.h"
#include "display/progress_bar.h"
#include "display/transition.h"
#include "input/controller.h"
#include "input/key_events.h"
#include "shell/states.h"
#include "shell/tick_clock.h"

std::atomic<int> close_requested{0};
transition *active_transition = nullptr;
frame_counter *fps_counter = nullptr;
screenshot_series *screenshots = nullptr;

namespace {

constexpr float TRANSITION_SECONDS = 0.3f;
// Long work runs in slices this long, a frame drawn and the close request heard after each;
// the clock is read after every WORK_TICKS_A_CALL of its simulated ticks.
constexpr auto WORK_SLICE = std::chrono::milliseconds(25);
constexpr int WORK_TICKS_A_CALL = 64;

state *state_at(int slot)
{
    return slot >= 0 ? &states[slot] : nullptr;
}

// One screenshot per press of F12, a press made during a transition or a busy tick included.
void check_screenshot_key()
{
    if (key_events_take(KEY_F12))
        screenshot_save(screenshots, current_buffer());
}

// The keys typed before a state change were meant for the screen being left: the key buffer
// and the presses not yet handed to a tick are dropped. Whatever comes after (during the new
// screen's set-up or its transition) waits for the new screen's first tick.
void drop_input_before_change()
{
    clear_keybuf();
    key_events_drop_waiting();
}

// The state being left is put away once its picture is taken, before the next state is set
// up: the two never hold the same sounds at once.
void leave_state(state *left)
{
    if (left && left->deinit)
        left->deinit();
}

// Runs the long work queued (a rebuild, a seek, a save) to its end between ticks, drawing a
// frame with its progress after each slice; a close request gives the rest up. The ticks
// that fell due meanwhile are dropped: play goes on from the moment the work ended.
void run_long_work()
{
    if (!long_work_queued())
        return;
    while (long_work_queued() && !close_requested) {
        const auto until = std::chrono::steady_clock::now() + WORK_SLICE;
        while (long_work_slice(WORK_TICKS_A_CALL) && long_work_queued() &&
               std::chrono::steady_clock::now() < until) {
        }
        if (long_work_queued()) {
            music_poll();
            draw_frame();
        }
    }
    cancel_long_work();
    logic_ticks = 0;
}

// Runs one due tick. Returns false when the tick phase must be left at once.
bool run_tick(int &quit)
{
    if (active_transition) {
        if (!transition_update(active_transition)) {
            transition_destroy(active_transition);
            active_transition = nullptr;
            if (current_state == -1) {
                quit = 1;
                return false;
            }
        }
        return true;
    }

    key_events_begin_tick();
    controller *c = selected_controller();
    if (c && c->poll)
        c->poll(c);
    state *current = state_at(current_state);
    const int next = current->logic();
    if (next == STATE_END) {
        drop_input_before_change();
        active_transition = transition_create(current, nullptr, TRANSITION_SECONDS);
        leave_state(current);
        previous_state = current_state;
        current_state = -1;
        return false;
    }
    if (next != current->id()) {
        previous_state = current_state;
        const int slot = find_state_slot(next);
        if (slot >= 0) {
            drop_input_before_change();
            active_transition = transition_leave(current, TRANSITION_SECONDS);
            leave_state(current);
            states[slot].init();
            // What the entry queued runs before the new screen's picture is taken; meanwhile
            // the frames show the picture of the screen left.
            run_long_work();
            transition_enter(active_transition, &states[slot]);
            current_state = slot;
        }
    }
    return true;
}

}  // namespace

void close_button_pressed()
{
    close_requested = 1;
}
END_OF_FUNCTION(close_button_pressed)

void draw_frame()
{
    BITMAP *buffer = current_buffer();
    if (!buffer)
        return;
    acquire_bitmap(buffer);
    if (active_transition)
        transition_draw(buffer, active_transition);
    else if (current_state != -1)
        states[current_state].draw(buffer);
    // The buffer holds palette indices in every screen depth: the nearest entries of the palette.
    if (long_work_queued())
        draw_work_progress(buffer, long_work_progress());
    if (settings.display_framerate)
        textprintf_ex(buffer, font, 0, 0, makecol8(255, 255, 255), makecol8(0, 0, 0), "%d FPS",
                      frame_counter_fps(fps_counter));
    release_bitmap(buffer);
    if (active_driver.show)
        active_driver.show();
}

void main_loop()
{
    state *first = state_at(current_state);
    first->init();
    run_long_work();
    active_transition = transition_create(nullptr, first, TRANSITION_SECONDS);
    previous_state = -1;
    logic_ticks = 0;
    int need_draw = 1;
    int quit = 0;

    while (!quit) {
        // A close request is heard between ticks: on a machine too slow for the logic the
        // ticks never run out, and the game must still end.
        while (logic_ticks > 0 && !close_requested) {
            logic_ticks--;
            music_poll();
            check_screenshot_key();
            if (!run_tick(quit))
                break;
            frame_counter_tick(fps_counter);
            need_draw = 1;
            if (long_work_queued()) {
                // What the tick queued runs now; the next frame shows the world it left.
                run_long_work();
                break;
            }
        }
        // A negative skip limit from the settings file must not drive the count below 0.
        const int skip_limit = settings.max_frame_skip > 0 ? settings.max_frame_skip : 0;
        while (logic_ticks > skip_limit) {
            frame_counter_tick(fps_counter);
            logic_ticks--;
        }
        if (need_draw || !settings.limit_framerate) {
            need_draw = 0;
            draw_frame();
            frame_counter_frame(fps_counter);
        }
        // The battle's ticks run at the game speed; a transition and the menus at full speed.
        keep_tick_clock(active_transition || current_state == -1 ? -1 : states[current_state].id());
        quit = quit || close_requested;
        if (settings.reduce_cpu_usage)
            wait_for_tick();
    }
    cancel_long_work();  // queued by the tick that ended the program
}
