// The keyboard kind: each input bound to one key (bindings in section KEYBOARD).
#pragma once

#include "input/controller.h"

// A keyboard controller with its bindings loaded from config_path; null when memory runs out.
controller *create_keyboard_controller(const char *config_path);
