// The card of the controls over a new battle: what each input does and what it is bound to.
#pragma once

#include <allegro.h>

#include "core/input_set.h"

struct controller;

// What each input does, in input order, as the card and the binding screen say it.
extern const char *const input_actions[INPUT_COUNT];

// Draws the card at the top-left of the view, naming each binding with the controller's own
// binding_name (as the binding screen does); "?" for a controller without one.
void draw_controls_card(BITMAP *target, controller *c);
