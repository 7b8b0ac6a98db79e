// The main loop: fixed-rate logic ticks fed by the timer, long work run between them, frame
// skipping, drawing.
#pragma once

#include <atomic>

#include "shell/frame_counter.h"
#include "shell/screenshot.h"
#include "shell/tick_clock.h"

struct transition;

extern std::atomic<int> close_requested;  // set by the window's close button
extern transition *active_transition;
extern frame_counter *fps_counter;
extern screenshot_series *screenshots;

// The window's close button: asks the loop to end (close_requested), from the library's thread.
void close_button_pressed();
// Sets up the current state and runs ticks, long work and frames until a state's logic
// returns STATE_END (once its transition out has played) or the close button is pressed.
void main_loop();
// One frame: the transition or the current state, the long work's progress and the frame
// rate, shown by the active update driver.
void draw_frame();
