// The game speeds offered and the timer period of each.
#include "core/game_speed.h"

#include <allegro.h>

int game_speed_index(int percent)
{
    for (int i = 0; i < GAME_SPEED_COUNT; i++)
        if (game_speeds[i] == percent)
            return i;
    return -1;
}

long tick_timer_period(int logic_framerate, int percent)
{
    // BPS_TO_TIMER of the slowed rate, without rounding the rate to whole ticks a second.
    const long long ticks = static_cast<long long>(logic_framerate) * percent;
    const long long period = static_cast<long long>(TIMERS_PER_SECOND) * FULL_GAME_SPEED / ticks;
    return static_cast<long>(period);
}
