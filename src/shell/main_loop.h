// The main loop: fixed-rate logic ticks fed by the timer, frame skipping, drawing.
#pragma once

#include <atomic>

#include "shell/frame_counter.h"
#include "shell/screenshot.h"

struct transition;

extern std::atomic<int> logic_ticks;      // ticks due; the timer thread adds, the loop takes
extern std::atomic<int> close_requested;  // set by the window's close button
extern transition *active_transition;
extern frame_counter *fps_counter;
extern screenshot_series *screenshots;

// The timer callback: adds a due tick and wakes wait_for_tick.
void timer_tick();
// Sleeps until a tick is due (returns at once when one is): the loop's power saving.
void wait_for_tick();
void close_button_pressed();
void main_loop();
void draw_frame();
