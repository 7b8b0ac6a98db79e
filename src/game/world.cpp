// The battle in progress and its release.
#include "game/world.h"

#include <cstdlib>

#include "combat/effect.h"
#include "game/noise.h"
#include "game/game_states.h"

world *current_world = nullptr;
noise_generator *terrain_noise = nullptr;
int game_running = 0;
int game_state_id = STATE_NEW_GAME;

void world_free()
{
    world *w = current_world;
    if (!w)
        return;
    if (w->map)
        destroy_bitmap(w->map);
    if (w->minimap)
        destroy_bitmap(w->minimap);
    for (int i = 0; w->effects && i < w->effect_count; i++)
        free_effect(&w->effects[i]);
    free(w->actors);
    free(w->pickups);
    free(w->bullets);
    free(w->effects);
    free(w->camera);
    noise_free(terrain_noise);
    terrain_noise = nullptr;
    free(w);
    current_world = nullptr;
}
