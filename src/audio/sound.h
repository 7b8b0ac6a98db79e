// Sound effects from game.dat: random pitch and volume scaling; where a battle's sounds are
// heard from is the battle's own (battle/battle_sound.h).
#pragma once

#include <allegro.h>

// A negative frequency -r asks for a random pitch spread r around 1000.
void play_sound(int object, int volume, int pan, int frequency, int loop);

// Test seam: every sample the game starts goes through this pointer, the library's
// play_sample by default. A test points it at a recorder (the library keeps nothing readable
// of what it was given) and restores it; null starts nothing, which the headless battle
// runner uses. Nothing else changes it.
using sample_player_fn = void (*)(SAMPLE *sample, int volume, int pan, int frequency, int loop);
extern sample_player_fn sample_player;
