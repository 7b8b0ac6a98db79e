// Building a world on generated terrain (the player and its opponents, pickups, bullet and
// effect tables) and releasing it.
#include "battle/world_setup.h"

#include <allegro.h>

#include <cstdlib>

#include "battle/bullet.h"
#include "battle/effect.h"
#include "battle/pickup.h"
#include "core/battle_rng.h"
#include "core/data_objects.h"
#include "world/camera.h"
#include "world/free_spot.h"
#include "world/noise.h"
#include "world/terrain.h"
#include "world/weapons.h"
#include "world/world_pictures.h"
#include "world/world.h"

namespace {

// Builds a battle's world step by step and tears it down again. battle_world_create fixes the tick
// rate and pictures, seeds the random stream and makes the terrain; populate_world then places
// opponents, player and pickups and sets up empty bullet and effect tables. Placing and pickup
// set-up draw from the world's one stream, so their order decides what a seed produces. Once the
// world record exists, a failed step ends in battle_world_destroy, which can release a half-built
// world because the record starts zeroed.
constexpr int PLAYER_SPRITE = OBJ_PLAYER;
constexpr int OPPONENT_SPRITE = OBJ_OPPONENT;
constexpr int PLAYER_SPACING2 = 128 * 128;
constexpr int OPPONENT_SPACING2 = 48 * 48;
constexpr int SLOTS_PER_ACTOR = 20;  // bullets and effects
constexpr int START_HEALTH = 50;
constexpr int START_AMMO = 50;

// A position an actor may stand on: floor, and inside the margin the random tries keep.
bool is_standing_spot(const world *w, float x, float y)
{
    int ix = static_cast<int>(x), iy = static_cast<int>(y);
    const int margin = FREE_SPOT_MARGIN;
    // The bounds are tested before the pixel is read, so the row and column below stay inside the
    // map.
    if (!(x >= margin && y >= margin) || ix >= w->map->w - margin || iy >= w->map->h - margin)
        return false;
    return w->map->line[iy][ix] == w->floor_value;
}

}  // namespace

void actor_init(actor *a, world *w, int sprite_base)
{
    a->sprite_base = sprite_base;
    int spacing = a->index == 0 ? PLAYER_SPACING2 : OPPONENT_SPACING2;
    // A failed search leaves the old position, which will do if it is still standable. A new actor
    // sits at (0, 0), inside the margin, so it goes on to the fallback search.
    if (!find_free_spot(w, &a->x, &a->y, spacing) && !is_standing_spot(w, a->x, a->y))
        find_fallback_spot(w, &a->x, &a->y, spacing);
    a->step_frame = 0;
    a->step_timer = 0;
    // A whole angle unit, 0 to 255, where 256 make a full turn.
    a->angle = static_cast<float>(battle_rng_next(&w->rng) % 256);
    a->screen_x = a->x;
    a->screen_y = a->y;
    for (int i = 0; i < WEAPON_COUNT; i++) {
        a->ammo[i] = i == WEAPON_GUN ? START_AMMO : 0;
        a->has_weapon[i] = i == WEAPON_GUN ? 1 : 0;
    }
    a->weapon = WEAPON_GUN;
    a->switch_held = 0;
    a->health = START_HEALTH;
    a->armour = 0;
    a->kills = 0;
    a->fire_cooldown = 0;
    a->goal_x = 0.0f;
    a->goal_y = 0.0f;
    a->blocked = 0;
    a->goal_timer = 0;
    a->chasing = 0;
    a->step_pitch = 1;
}

void player_init(actor *a, world *w)
{
    actor_init(a, w, PLAYER_SPRITE);
}

void opponent_init(actor *a, world *w)
{
    actor_init(a, w, OPPONENT_SPRITE);
}

int populate_world(world *w, int opponents)
{
    w->floor_value = TERRAIN_FLOOR;
    w->view_w = VIEW_W;
    w->view_h = VIEW_H;
    if (opponents < 1 || opponents > MAX_OPPONENTS)
        opponents = DEFAULT_OPPONENTS;
    w->actor_count = 1 + opponents;
    // Counts the player before it is placed, and the loop adds the opponents: with 64 of them both
    // counts reach 65. pickup_delay takes the difference as the number of dead, so it has to be 0
    // by the time create_pickups runs.
    w->alive_count = 1;

    w->actors = static_cast<actor *>(calloc(w->actor_count, sizeof(actor)));
    if (!w->actors)
        return 0;
    // Opponents first, each against those before it; the player last, away from all of them.
    for (int i = 1; i < w->actor_count; i++) {
        w->actors[i].index = i;
        opponent_init(&w->actors[i], w);
        w->alive_count++;
    }
    w->actors[0].index = 0;
    player_init(&w->actors[0], w);

    w->pickup_count = PICKUP_SLOTS;
    w->pickups = static_cast<pickup *>(calloc(w->pickup_count, sizeof(pickup)));
    if (!w->pickups)
        return 0;
    create_pickups(w);

    w->bullet_count = 0;
    w->bullet_capacity = SLOTS_PER_ACTOR * w->actor_count;
    w->bullets = static_cast<bullet *>(calloc(w->bullet_capacity, sizeof(bullet)));
    if (!w->bullets)
        return 0;
    // Zeroed memory is not an empty slot: kind 0 is a weapon and owner 0 the player, so each slot
    // is set to -1 explicitly.
    for (int i = 0; i < w->bullet_capacity; i++)
        clear_bullet(&w->bullets[i]);

    w->effect_count = 0;
    w->effect_capacity = SLOTS_PER_ACTOR * w->actor_count;
    w->effects = static_cast<effect *>(calloc(w->effect_capacity, sizeof(effect)));
    if (!w->effects)
        return 0;

    w->camera = static_cast<float *>(calloc(2, sizeof(float)));
    if (!w->camera)
        return 0;
    camera_follow(w->camera, w);

    w->game_over = 0;
    return 1;
}

world *battle_world_create(unsigned seed, int opponents, const battle_setup &setup,
                           terrain_progress_fn progress, void *context)
{
    world *w = static_cast<world *>(calloc(1, sizeof(world)));
    if (!w)
        return nullptr;
    // Must be set before populate_world, since pickup_delay multiplies by it to turn milliseconds
    // into ticks.
    w->tick_rate = setup.tick_rate;
    if (!world_copy_pictures(w, setup.data)) {
        battle_world_destroy(w);
        return nullptr;
    }
    w->seed = seed;
    battle_rng_seed(&w->rng, seed);
    generate_terrain(w, progress, context);
    // A null map is how failed terrain generation shows here.
    if (!w->map || !populate_world(w, opponents)) {
        battle_world_destroy(w);
        return nullptr;
    }
    return w;
}

void battle_world_destroy(world *w)
{
    if (!w)
        return;
    if (w->map)
        destroy_bitmap(w->map);
    if (w->minimap)
        destroy_bitmap(w->minimap);
    // Live effects release what they hold before the table itself goes. The null test covers a
    // world whose set-up stopped before the table was allocated.
    for (int i = 0; w->effects && i < w->effect_count; i++)
        free_effect(&w->effects[i]);
    free(w->actors);
    free(w->pickups);
    free(w->bullets);
    free(w->effects);
    free(w->camera);
    world_free_pictures(w);
    noise_free(w->noise);
    free(w);
}
