// A key's press seen once.
#include "input/key_edge.h"

#include <allegro.h>

// Compares the key's state with the last look's; an out-of-range scancode counts as up.
bool key_edge_pressed(key_edge *k)
{
    const bool down = k->scancode > 0 && k->scancode < KEY_MAX && key[k->scancode];
    const bool pressed = down && !k->was_down;
    k->was_down = down;
    return pressed;
}
