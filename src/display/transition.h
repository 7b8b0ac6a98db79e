// The split-and-push slide between still pictures of two states.
#pragma once

#include <allegro.h>

#include "core/state.h"

struct transition {
    state *from;           // null for the opening transition
    state *to;             // null when the program ends
    float duration;        // seconds
    float elapsed;         // seconds
    BITMAP *from_picture;  // owned; may be null when memory ran out
    BITMAP *to_picture;    // owned; may be null when memory ran out
};

transition *transition_create(state *from, state *to, float duration);
// transition_create in two steps, so that the state being left can be put away between its
// picture and the next state's set-up: transition_leave takes the picture of `from` (the
// new picture is of colour 0 until transition_enter takes the picture of `to`).
transition *transition_leave(state *from, float duration);
void transition_enter(transition *t, state *to);
// 1 while it runs, 0 once finished.
int transition_update(transition *t);
void transition_draw(BITMAP *target, transition *t);
void transition_destroy(transition *t);
