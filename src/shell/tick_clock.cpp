// The logic timer's period for the state that runs.
#include "shell/tick_clock.h"

#include <allegro.h>

#include "core/game_speed.h"
#include "core/settings.h"
#include "core/state.h"
#include "shell/main_loop.h"

namespace {

// Turns a state's game speed into a timer period and installs it only when it differs from
// installed_period, going through the install_tick_timer pointer so that the installer can be
// swapped.
void install_real_timer(long period)
{
    // For a routine that is already installed, Allegro only changes its speed, so repeated calls
    // do not stack timers.
    install_int_ex(timer_tick, period);
}

long installed_period = 0;  // 0: not set by this file yet

}  // namespace

void (*install_tick_timer)(long period) = install_real_timer;

int tick_clock_speed(int state_id)
{
    const bool battle = state_id == STATE_NEW_GAME || state_id == STATE_CONTINUE_GAME;
    return battle ? settings.game_speed : FULL_GAME_SPEED;
}

void keep_tick_clock(int state_id)
{
    const long period = tick_timer_period(settings.logic_framerate, tick_clock_speed(state_id));
    if (period == installed_period)
        return;
    installed_period = period;
    install_tick_timer(period);
}

void reset_tick_clock()
{
    installed_period = 0;
}
