// Sounds of the battle: placed at a view position and heard from the player's.
#pragma once

struct world;

// Plays the sample at the view point (truncated to pixels), heard from the player's view
// position, with the distance and pan of play_sound_at.
void play_sound_in_view(const world *w, int object, int frequency, float view_x, float view_y);
