// One tick of the battle's rules: the player's held inputs in, the world and the tick's
// events out. Reads no clock, device, setting or loaded file and no global of the live program
// (only the angle tables, filled once at start-up): the tick rate and the pictures it needs
// were fixed in the world when it was built. Keeps nothing between calls outside the world;
// draws only from the world's own random stream.
#pragma once

struct world;
struct input_set;

// Clears the events, then: the player's inputs (none when `player` is null or the game is
// over), the camera, the living opponents, the pickups, the bullets and the effects.
void battle_tick(world *w, const input_set *player);
