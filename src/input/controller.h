// One steering device with eight digital inputs, in a keyboard kind and a gamepad kind.
#pragma once

#include "core/input_set.h"

struct controller {
    input_set held;  // first, so a controller pointer is also a pointer to its input_set
    int *bindings;   // INPUT_COUNT codes, owned; their meaning belongs to the kind

    // Refreshes `held` from the device through `bindings`.
    void (*poll)(controller *c);
    // Reads `bindings` from the settings file at the path.
    void (*load_bindings)(controller *c, const char *config_path);
    // Writes `bindings` to the settings file at the path.
    void (*save_bindings)(controller *c, const char *config_path);
    // One non-blocking attempt to bind the input to whatever is active now; 1 when bound.
    int (*capture_binding)(controller *c, int input_index);
    // Readable name of the binding; valid until the next call on this controller.
    const char *(*binding_name)(controller *c, int input_index);

    // Set by poll beside `held`: the inputs pressed since the poll before, a press let go
    // again within the tick included (`held` then shows it for this one tick as well).
    input_set pressed;
};

constexpr int CONTROLLER_COUNT = 2;
extern controller *controllers[CONTROLLER_COUNT];  // 0 keyboard, 1 gamepad

// Saves the bindings (unless the path is null), then frees the controller; a null controller
// is ignored.
void destroy_controller(controller *c, const char *config_path);

// The index that the controller_id setting selects: 0 (the keyboard) for unknown ids.
int controller_in_use();
// The controller at that index.
controller *selected_controller();
