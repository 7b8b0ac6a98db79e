// Keys and inputs as a player presses them: the events the keyboard's low-level callback
// queues (with the library's key state beside them), and a tick as the main loop starts it.
#pragma once

#include <allegro.h>

#include "core/input_set.h"
#include "input/controller.h"
#include "input/key_events.h"

namespace key_presses {

inline void press(int k)
{
    key[k] = 1;
    key_event_arrived(k);
}

inline void release(int k)
{
    key[k] = 0;
    key_event_arrived(k | 0x80);
}

// Down and up again before the next tick.
inline void tap(int k)
{
    press(k);
    release(k);
}

// Puts the key down or up; an event only when that changes it.
inline void set(int k, bool down)
{
    if (down && !key[k])
        press(k);
    else if (!down && key[k])
        release(k);
}

// One tick of a state as the main loop runs it: the presses since the last tick, the
// controller's poll, the state's logic. The controller is set by hand (held as the test writes
// it) and polled as the gamepad is: pressed where it was not held at the tick before.
inline int run_tick(controller &pad, input_set &before, int (*logic)())
{
    key_events_begin_tick();
    for (int i = 0; i < INPUT_COUNT; i++)
        pad.pressed.held[i] = pad.held.held[i] && !before.held[i];
    before = pad.held;
    return logic();
}

}  // namespace key_presses
