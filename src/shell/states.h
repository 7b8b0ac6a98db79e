// The shell's table of states: the ten designed screens in their fixed slot order, then the
// two replay screens and the watch of a battle's end.
#pragma once

#include "core/state.h"

constexpr int STATE_SLOTS = 64;

extern state states[STATE_SLOTS];
extern int state_count;
extern int current_state;   // slot of the running state; -1 while the program ends
extern int previous_state;  // slot of the state being left while a transition runs

// Fills slots 0..12 in their fixed order and makes the state with id `first_state_id` current
// (the title screen when no slot has that id).
void register_states(int first_state_id);
// First slot whose state has the given id, or -1.
int find_state_slot(int id);
