// The gamepad kind: each input bound to one button or one direction of one axis of any
// pad the joystick library found; only the library's digital flags are read.
#include "input/gamepad_controller.h"

#include "input/binding_store.h"
#include "input/gamepad_code.h"

#include <allegro.h>
#include <algorithm>
#include <cstdio>

namespace {

const char *const GAMEPAD_SECTION = "GAMEPAD";

constexpr int gamepad_defaults[INPUT_COUNT] = {};

int pads_present()
{
    return std::min(num_joysticks, MAX_JOYSTICKS);
}
int sticks_of(const JOYSTICK_INFO &p)
{
    return std::min(p.num_sticks, MAX_JOYSTICK_STICKS);
}
int axes_of(const JOYSTICK_STICK_INFO &s)
{
    return std::min(s.num_axis, MAX_JOYSTICK_AXIS);
}
int buttons_of(const JOYSTICK_INFO &p)
{
    return std::min(p.num_buttons, MAX_JOYSTICK_BUTTONS);
}

// A code naming anything the pad lacks is never held; it is kept as loaded, so
// joy[] is never read outside what the library filled in.
int code_held(int code)
{
    if (code == GAMEPAD_UNASSIGNED)
        return 0;
    const int p = gamepad_code_pad(code);
    if (p >= pads_present())
        return 0;
    const JOYSTICK_INFO &pad = joy[p];
    if (gamepad_code_is_button(code)) {
        const int b = gamepad_code_button(code);
        return (b < buttons_of(pad) && pad.button[b].b) ? 1 : 0;
    }
    const int s = gamepad_code_stick(code);
    if (s >= sticks_of(pad))
        return 0;
    const int a = gamepad_code_axis(code);
    if (a >= axes_of(pad.stick[s]))
        return 0;
    const JOYSTICK_AXIS_INFO &axis = pad.stick[s].axis[a];
    return (gamepad_code_is_negative(code) ? axis.d1 : axis.d2) ? 1 : 0;
}

// Clears a code whose pad is not present now.
int check_pad_present(int code)
{
    return gamepad_code_pad(code) < num_joysticks ? code : GAMEPAD_UNASSIGNED;
}

void gamepad_poll(controller *c)
{
    // The library keeps no events of a pad: a press is a held input that was not held at
    // the poll before.
    poll_joystick();
    for (int i = 0; i < INPUT_COUNT; i++) {
        const int now = code_held(c->bindings[i]);
        c->pressed.held[i] = now && !c->held.held[i];
        c->held.held[i] = now;
    }
}

void gamepad_load(controller *c, const char *config_path)
{
    load_binding_codes(c, config_path, GAMEPAD_SECTION, gamepad_defaults, check_pad_present);
}

void gamepad_save(controller *c, const char *config_path)
{
    save_binding_codes(c, config_path, GAMEPAD_SECTION);
}

// First active input: later pads first; on a pad, sticks before buttons and higher
// numbers before lower ones; on an axis, the negative direction first.
int active_input_code()
{
    for (int p = pads_present() - 1; p >= 0; p--) {
        const JOYSTICK_INFO &pad = joy[p];
        for (int s = sticks_of(pad) - 1; s >= 0; s--) {
            for (int a = axes_of(pad.stick[s]) - 1; a >= 0; a--) {
                const JOYSTICK_AXIS_INFO &axis = pad.stick[s].axis[a];
                if (axis.d1)
                    return gamepad_axis_code(p, s, a, true);
                if (axis.d2)
                    return gamepad_axis_code(p, s, a, false);
            }
        }
        for (int b = buttons_of(pad) - 1; b >= 0; b--) {
            if (pad.button[b].b)
                return gamepad_button_code(p, b);
        }
    }
    return GAMEPAD_UNASSIGNED;
}

int gamepad_capture(controller *c, int input_index)
{
    poll_joystick();
    const int code = active_input_code();
    if (code == GAMEPAD_UNASSIGNED)
        return 0;
    c->bindings[input_index] = code;
    return 1;
}

char name_text[64];  // shared by every call; valid until the next one

const char *gamepad_binding_name(controller *c, int input_index)
{
    const int code = c->bindings[input_index];
    const int p = gamepad_code_pad(code);
    if (code == GAMEPAD_UNASSIGNED) {
        std::snprintf(name_text, sizeof name_text, "Unassigned");
    } else if (gamepad_code_is_button(code)) {
        std::snprintf(name_text, sizeof name_text, "Pad %d Button %d", p,
                      gamepad_code_button(code));
    } else {
        std::snprintf(name_text, sizeof name_text, "Pad %d Stick %d Axis %d (%s)", p,
                      gamepad_code_stick(code), gamepad_code_axis(code),
                      gamepad_code_is_negative(code) ? "-" : "+");
    }
    return name_text;
}

}  // namespace

controller *create_gamepad_controller(const char *config_path)
{
    controller kind{};
    kind.poll = gamepad_poll;
    kind.load_bindings = gamepad_load;
    kind.save_bindings = gamepad_save;
    kind.capture_binding = gamepad_capture;
    kind.binding_name = gamepad_binding_name;
    return controller_create(kind, config_path);
}
