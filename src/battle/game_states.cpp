// The New Game and Continue Game states: a new world, resuming, the ambience and one game tick.
#include "battle/game_states.h"

#include <allegro.h>

#include <cstdlib>

#include "audio/music.h"
#include "audio/sound.h"
#include "battle/actor.h"
#include "battle/bullet.h"
#include "battle/effect.h"
#include "battle/opponent.h"
#include "battle/pickup.h"
#include "battle/world_setup.h"
#include "core/data_objects.h"
#include "core/state.h"
#include "display/graphics.h"
#include "display/stars.h"
#include "input/controller.h"
#include "world/camera.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

SAMPLE *ambience()
{
    return game_data ? static_cast<SAMPLE *>(game_data[OBJ_SND_AMBIENCE].dat) : nullptr;
}

// Removal moves the last live entry into the freed slot, which the caller processes again.
void run_bullets(world *w)
{
    for (int i = 0; i < w->bullet_count;) {
        if (update_bullet(&w->bullets[i], w) == 1) {
            w->bullets[i] = w->bullets[w->bullet_count - 1];
            w->bullet_count--;
        } else {
            i++;
        }
    }
}

void run_effects(world *w)
{
    for (int i = 0; i < w->effect_count;) {
        if (update_effect(&w->effects[i]) == 1) {
            free_effect(&w->effects[i]);
            int last = w->effect_count - 1;
            w->effects[i] = w->effects[last];
            // The vacated slot must not share a particle block with the moved entry.
            w->effects[last] = effect{nullptr, 0};
            w->effect_count--;
        } else {
            i++;
        }
    }
}

}  // namespace

void start_game_ambience()
{
    SAMPLE *s = ambience();
    if (s && sample_player)
        sample_player(s, 255, 128, 1000, 1);
}

void new_game_init()
{
    music_stop();
    world_free();

    // Out of memory: no world, no game running; the logic returns to the main menu.
    game_running = 0;
    current_world = static_cast<world *>(calloc(1, sizeof(world)));
    if (!current_world)
        return;
    generate_terrain(current_world);
    if (!current_world->map || !populate_world(current_world)) {
        world_free();
        return;
    }

    start_game_ambience();
    music_play(TUNE_BATTLE);
    game_running = 1;
    game_state_id = STATE_NEW_GAME;
}

void continue_game_init()
{
    start_game_ambience();
    music_play(TUNE_BATTLE);
    game_state_id = STATE_CONTINUE_GAME;
}

void game_deinit()
{
    if (SAMPLE *s = ambience())
        stop_sample(s);
}

int game_logic()
{
    world *w = current_world;
    if (!w)
        return STATE_MAIN_MENU;  // New Game could not build a world
    controller *c = selected_controller();

    step_star_layers();
    if (w->game_over != 0)
        game_running = 0;
    else if (c)
        player_update(&w->actors[0], c, w);
    camera_follow(w->camera, w);
    for (int i = 1; i < w->actor_count; i++)
        if (w->actors[i].health > 0)
            update_opponent(&w->actors[i], w);
    for (int i = 0; i < w->pickup_count; i++)
        update_pickup(&w->pickups[i], w);
    run_bullets(w);
    run_effects(w);

    if (key[KEY_ESC])
        return STATE_MAIN_MENU;
    if (!game_running && c && c->held.held[INPUT_BUTTON_B])
        return STATE_MAIN_MENU;
    return game_state_id;
}
