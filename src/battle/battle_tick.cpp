// The order of one battle tick, and the removal of finished bullets and effects.
#include "battle/battle_tick.h"

#include "battle/actor.h"
#include "battle/bullet.h"
#include "battle/effect.h"
#include "battle/opponent.h"
#include "battle/pickup.h"
#include "world/camera.h"
#include "world/spatial_index.h"
#include "world/world.h"

namespace {

// Removal moves the last live entry into the freed slot, which the loop processes again.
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

void battle_tick(world *w, const input_set *player)
{
    // Built from the world each tick: whatever changed the world between ticks (a keyframe
    // restored, a take-over) is filed as it stands.
    spatial_index index;
    w->search_index = spatial_index_build(&index, w) ? &index : nullptr;
    battle_events_clear(&w->events);
    if (w->game_over == GAME_RUNNING)
        w->figures.survived_ticks++;
    if (player && w->game_over == GAME_RUNNING)
        actor_update(&w->actors[0], player, w);
    camera_follow(w->camera, w);
    for (int i = 1; i < w->actor_count; i++)
        if (w->actors[i].health > 0)
            update_opponent(&w->actors[i], w);
    for (int i = 0; i < w->pickup_count; i++)
        update_pickup(&w->pickups[i], w);
    run_bullets(w);
    run_effects(w);
    w->figures.tick++;
    w->search_index = nullptr;
}
