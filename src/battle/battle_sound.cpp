// Sounds of the battle, heard from where the player stands in the view.
#include "battle/battle_sound.h"

#include "audio/sound.h"
#include "world/world.h"

void play_sound_in_view(const world *w, int object, int frequency, float view_x, float view_y)
{
    const actor &player = w->actors[0];
    play_sound_at(object, frequency, static_cast<int>(view_x), static_cast<int>(view_y),
                  static_cast<int>(player.screen_x), static_cast<int>(player.screen_y));
}
