// The keyboard kind: each input bound to one key, codes in readkey's form
// (key number in bits 8-15, the character typed in bits 0-7).
#include "input/keyboard_controller.h"

#include "input/binding_store.h"
#include "input/key_events.h"

#include <allegro.h>

namespace {

const char *const KEYBOARD_SECTION = "KEYBOARD";

constexpr int keyboard_defaults[INPUT_COUNT] = {
    KEY_LEFT << 8,  KEY_RIGHT << 8, KEY_UP << 8,       KEY_DOWN << 8,
    KEY_COMMA << 8, KEY_STOP << 8,  KEY_RCONTROL << 8, KEY_SPACE << 8,
};

// Keys that put nothing into the key buffer, so capture looks at their held state;
// when several are held the first listed wins.
constexpr int held_only_keys[] = {
    KEY_TILDE, KEY_LSHIFT, KEY_RSHIFT, KEY_LCONTROL, KEY_RCONTROL, KEY_ALT,      KEY_ALTGR,
    KEY_LWIN,  KEY_RWIN,   KEY_MENU,   KEY_SCRLOCK,  KEY_NUMLOCK,  KEY_CAPSLOCK, -1,
};

// Key number of a code, or 0 when it names no entry of key[] (an edited settings file
// can hold anything; the code itself is kept so that it is saved as it was read).
int key_number(int code)
{
    const int k = code >> 8;
    return (k >= 1 && k < KEY_MAX) ? k : 0;
}

// A key tapped and let go since the last tick is held for this tick, so the rules (which
// see one held set per tick, as a replay records it) feel the tap.
void keyboard_poll(controller *c)
{
    for (int i = 0; i < INPUT_COUNT; i++) {
        const int k = key_number(c->bindings[i]);
        const bool pressed = k != 0 && key_pressed_this_tick(k);
        c->pressed.held[i] = pressed ? 1 : 0;
        c->held.held[i] = (k != 0 && key[k]) || pressed ? 1 : 0;
    }
}

// A held-only key is taken while down, or when tapped since the last tick.
bool down_or_tapped(int k)
{
    return key[k] || key_pressed_this_tick(k);
}

void keyboard_load(controller *c, const char *config_path)
{
    load_binding_codes(c, config_path, KEYBOARD_SECTION, keyboard_defaults, nullptr);
}

void keyboard_save(controller *c, const char *config_path)
{
    save_binding_codes(c, config_path, KEYBOARD_SECTION);
}

int keyboard_capture(controller *c, int input_index)
{
    if (keypressed()) {
        const int code = readkey();
        // The press is used up. ESC stays free for cancelling, and the shell's keys (F12)
        // keep their one meaning: the row goes on waiting.
        if ((code >> 8) == KEY_ESC || key_events_owned(code >> 8))
            return 0;
        c->bindings[input_index] = code;
        return 1;
    }
    for (const int *k = held_only_keys; *k != -1; k++) {
        if (down_or_tapped(*k)) {
            c->bindings[input_index] = *k << 8;
            return 1;
        }
    }
    return 0;
}

const char *keyboard_binding_name(controller *c, int input_index)
{
    const int k = key_number(c->bindings[input_index]);
    return k ? scancode_to_name(k) : "Unassigned";
}

}  // namespace

controller *create_keyboard_controller(const char *config_path)
{
    controller kind{};
    kind.poll = keyboard_poll;
    kind.load_bindings = keyboard_load;
    kind.save_bindings = keyboard_save;
    kind.capture_binding = keyboard_capture;
    kind.binding_name = keyboard_binding_name;
    return controller_create(kind, config_path);
}
