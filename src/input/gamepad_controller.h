// The gamepad kind: each input bound to a stick direction or a button of the first pad.
#pragma once

#include "input/controller.h"

// A gamepad controller with its bindings loaded from config_path; null when memory runs out.
controller *create_gamepad_controller(const char *config_path);
