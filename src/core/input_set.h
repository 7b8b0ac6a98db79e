// The eight held inputs of one tick: what a controller reports and what the battle's rules
// take as the player's command.
#pragma once

// Input indices: the order of the flags, the bindings, the settings keys and the menu rows.
enum {
    INPUT_LEFT = 0,
    INPUT_RIGHT,
    INPUT_UP,
    INPUT_DOWN,
    INPUT_STRAFE_LEFT,
    INPUT_STRAFE_RIGHT,
    INPUT_BUTTON_A,
    INPUT_BUTTON_B,
    INPUT_COUNT
};

struct input_set {
    int held[INPUT_COUNT];  // nonzero while held
};
