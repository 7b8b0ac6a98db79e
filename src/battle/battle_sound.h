// Sounds and tunes of the battle, recorded in the world's events: a sound is placed at a
// view position and heard from the player's.
#pragma once

struct world;

// Records the sample at the view point (truncated to pixels), heard from the player's view
// position: silent beyond 320 px, quieter with distance, panned by the x offset. A negative
// frequency -r asks for a random pitch spread r around 1000, drawn from the battle's stream
// once the sound is known to be heard.
void play_sound_in_view(world *w, int object, int frequency, float view_x, float view_y);
// Records a change of tune (a BATTLE_TUNE_*).
void request_tune(world *w, int tune);
