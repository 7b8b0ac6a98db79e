// The shell's table of states: the ten designed screens in their fixed slot order, then the
// two replay screens and the watch of a battle's end.
#pragma once

#include "core/state.h"

constexpr int STATE_SLOTS = 64;

extern state states[STATE_SLOTS];
extern int state_count;
extern int current_state;   // slot of the running state; -1 while the program ends
extern int previous_state;  // slot of the state being left while a transition runs

// Fills slots 0..12 in their fixed order and makes the title screen current (the replay
// screen when the command line asked to play a recording).
void register_states();
// First slot whose state has the given id, or -1.
int find_state_slot(int id);
