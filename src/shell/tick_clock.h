// The clock of the logic ticks: the timer adds the ticks due and wakes the loop; the battle
// runs at the player's game speed, everything else (menus, transitions) at full speed. Only
// the timer's period changes, never a tick.
#pragma once

#include <atomic>

extern std::atomic<int> logic_ticks;  // ticks due; the timer thread adds, the loop takes

// The timer callback: adds a due tick and wakes wait_for_tick.
void timer_tick();
// Sleeps until a tick is due (returns at once when one is): the loop's power saving.
void wait_for_tick();
// The game speed, in percent, at which the state with this id runs (-1: a transition).
int tick_clock_speed(int state_id);
// Sets the logic timer to the period that state needs, when it is not set so already.
void keep_tick_clock(int state_id);
// Forgets the period set: the next keep_tick_clock sets the timer again (after start-up).
void reset_tick_clock();
// Installs the timer at a period (timer units); the real one by default, a seam for tests.
extern void (*install_tick_timer)(long period);
