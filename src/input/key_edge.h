// A key's press seen once: the tick it goes down, not every tick it stays down. Read from the
// keyboard's state (key[]), so it works whichever controller steers the player.
#pragma once

struct key_edge {
    int scancode;
    // Held at the last look. Starts true: a key already down when the looking begins is not
    // a press until it has been let go.
    bool was_down = true;
};

// True on the first look that finds the key down after one that found it up. Look every tick.
bool key_edge_pressed(key_edge *k);
