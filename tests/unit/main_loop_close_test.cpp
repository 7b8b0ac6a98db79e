// The loop on a machine too slow for its logic: ticks come in faster than they run, and a
// close request (the close button, an end signal) still ends it at the next tick.
#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/state.h"
#include "display/transition.h"
#include "shell/main_loop.h"
#include "shell/states.h"
#include "shell/tick_clock.h"

namespace {

// More ticks due than the loop runs before the close request: the logic never catches up.
constexpr int BACKLOG = 100000;
constexpr int TICKS_BEFORE_CLOSE = 50;
int ticks_run = 0, ticks_after_close = 0;

int behind_id()
{
    return STATE_TITLE;
}
void nothing() {}
void draw_nothing(BITMAP *) {}
int behind_logic()
{
    if (close_requested)
        ticks_after_close++;
    if (++ticks_run == TICKS_BEFORE_CLOSE)
        close_requested = 1;
    return STATE_TITLE;
}
void backlog_timer(long)
{
    logic_ticks = BACKLOG;
}

}  // namespace

TEST(MainLoop, ACloseRequestEndsTheLoopWhenTheLogicFallsBehind)
{
    const state saved_state = states[0];
    const int saved_current = current_state;
    void (*const saved_timer)(long) = install_tick_timer;
    const int saved_reduce = settings.reduce_cpu_usage;
    settings.reduce_cpu_usage = 0;  // no real timer here to wake the loop
    states[0] = {behind_id, nothing, nullptr, behind_logic, draw_nothing};
    current_state = 0;
    close_requested = 0;
    install_tick_timer = backlog_timer;
    reset_tick_clock();

    main_loop();
    EXPECT_EQ(ticks_run, TICKS_BEFORE_CLOSE);
    EXPECT_EQ(ticks_after_close, 0) << "ticks run after the close request";

    if (active_transition) {
        transition_destroy(active_transition);
        active_transition = nullptr;
    }
    install_tick_timer = saved_timer;
    settings.reduce_cpu_usage = saved_reduce;
    reset_tick_clock();
    states[0] = saved_state;
    current_state = saved_current;
    close_requested = 0;
    logic_ticks = 0;
}
