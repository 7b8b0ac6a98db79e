// The update shared by the player and the opponents: turn, walk against terrain and
// each other, animate with footsteps, switch and fire weapons, collect pickups.
#include "battle/actor.h"

#include <cmath>

#include "battle/battle_sound.h"
#include "battle/bullet.h"
#include "battle/pickup.h"
#include "world/weapons.h"
#include "core/angles.h"
#include "core/data_objects.h"
#include "core/input_set.h"
#include "world/camera.h"
#include "world/spatial_index.h"
#include "world/world.h"

namespace {

constexpr int BORDER = 4;               // terrain lookups stay this far inside the map
constexpr float TOUCH_RANGE2 = 100.0f;  // 10 px between actors
constexpr float TOUCH_REACH = 11.0f;    // beyond this on either axis no actor touches
constexpr int WALK_CYCLE = 16;          // ticks per walk frame
constexpr int SWITCH_PITCH = -50;
constexpr int FIRE_PITCH = -50;
constexpr float DOUBLE_SHOT_HALF_ANGLE = 0.75f;

bool usable(const actor *a, int weapon)
{
    return a->has_weapon[weapon] == 1 && a->ammo[weapon] > 0;
}

// Positional sound from the actor's view position, heard from the player's.
void sound_from(const actor *a, world *w, int object, int frequency)
{
    play_sound_in_view(w, object, frequency, a->screen_x, a->screen_y);
}

void fire(actor *a, world *w)
{
    const int kind = a->weapon;
    const bool twin = weapons[kind].twin && a->ammo[kind] >= 2;
    if (w->bullet_capacity - w->bullet_count < (twin ? 2 : 1))
        return;  // no room for the whole shot: nothing is consumed
    if (twin) {
        a->angle -= DOUBLE_SHOT_HALF_ANGLE;
        spawn_bullet(&w->bullets[w->bullet_count], kind, w, a->index);
        w->bullet_count++;
        a->angle += 2 * DOUBLE_SHOT_HALF_ANGLE;
        spawn_bullet(&w->bullets[w->bullet_count], kind, w, a->index);
        w->bullet_count++;
        a->angle -= DOUBLE_SHOT_HALF_ANGLE;
        a->ammo[kind] -= 2;
        if (a->index == 0)
            w->figures.shots_fired += 2;
    } else {
        spawn_bullet(&w->bullets[w->bullet_count], kind, w, a->index);
        w->bullet_count++;
        a->ammo[kind]--;
        if (a->index == 0)
            w->figures.shots_fired++;
    }
    sound_from(a, w, OBJ_SND_FIRE + a->weapon, FIRE_PITCH);
    a->fire_cooldown = weapon_cooldown_ticks(a->weapon, w->tick_rate);
    if (a->ammo[a->weapon] <= 0)
        a->weapon = best_weapon(a);
}

// One axis of a step: the target is clamped inside the map, must be floor, and is undone
// when it brings the actor into touch with another.
void step_axis(actor *a, world *w, float *coord, float target, int limit, bool along_x)
{
    if (target > limit - BORDER)
        target = static_cast<float>(limit - BORDER);
    if (target < BORDER)
        target = static_cast<float>(BORDER);
    const int col = static_cast<int>(along_x ? target : a->x);
    const int row = static_cast<int>(along_x ? a->y : target);
    if (w->map->line[row][col] != w->floor_value) {
        a->blocked = 1;
        return;
    }
    const float before = *coord;
    *coord = target;
    if (find_touching_actor(a, w) != -1)
        *coord = before;
    else
        spatial_index_actor_moved(w, a);
}

}  // namespace

void actor_update(actor *a, const input_set *input, world *w)
{
    const int *held = input->held;
    const int w0 = a->weapon;
    const int f0 = a->step_frame;
    float nx = a->x, ny = a->y, nangle = a->angle;
    float forward = 0.0f, side = 0.0f;
    int pending = 0;

    a->screen_x = a->x;
    a->screen_y = a->y;
    world_to_screen(w->camera, w, a->screen_x, a->screen_y);
    a->blocked = 0;

    const bool strafing = held[INPUT_STRAFE_LEFT] || held[INPUT_STRAFE_RIGHT];
    if (held[INPUT_STRAFE_LEFT])
        side = -1.0f;
    else if (held[INPUT_STRAFE_RIGHT])
        side = 1.0f;

    if (held[INPUT_LEFT]) {
        nangle -= 1.0f;
        if (nangle < 0.0f)
            nangle += 256.0f;
    }
    if (held[INPUT_RIGHT]) {
        nangle += 1.0f;
        if (nangle > 256.0f)
            nangle -= 256.0f;
    }

    if (held[INPUT_UP])
        forward = 1.0f;
    if (held[INPUT_DOWN])
        forward = -1.0f;

    if (held[INPUT_BUTTON_B]) {
        if (!a->switch_held) {
            a->weapon = next_weapon(a);
            a->switch_held = 1;
            if (a->index == 0 && a->weapon != w0)
                sound_from(a, w, OBJ_SND_WEAPON, SWITCH_PITCH);
        }
    } else {
        a->switch_held = 0;
    }

    if (a->fire_cooldown > 0)
        a->fire_cooldown--;
    if (held[INPUT_BUTTON_A] && a->fire_cooldown == 0 && a->ammo[a->weapon] >= 1)
        fire(a, w);

    if (a->index != 0) {
        forward *= 0.8;
        side *= 0.8;
    }
    if (std::fabs(forward) > 0.02f && std::fabs(side) > 0.02f) {
        forward *= 0.707;
        side *= 0.707;
    }

    const int ai = static_cast<int>(a->angle);  // the heading before this tick's turn
    if (strafing) {
        nx += side * cos_table[ai];
        ny += side * sin_table[ai];
    }
    nx += forward * sin_table[ai];
    ny -= forward * cos_table[ai];

    // Axis by axis, so a diagonal walk into a wall slides along it. A step on either axis
    // advances the walk cycle the same way, so walking straight up or down alternates
    // frames 1 and 2 like any other walk.
    if (nx != a->x) {
        step_axis(a, w, &a->x, nx, w->map->w, true);
        pending = f0 == 1 ? 2 : 1;
    }
    if (ny != a->y) {
        step_axis(a, w, &a->y, ny, w->map->h, false);
        pending = f0 == 1 ? 2 : 1;
    }

    if (nangle != a->angle) {
        if (nangle > 256.0f)
            nangle -= 256.0f;
        else if (nangle < 0.0f)
            nangle += 256.0f;
        a->angle = nangle;
    }

    a->step_timer++;
    if (a->step_timer >= WALK_CYCLE) {
        if (pending != f0) {
            sound_from(a, w, OBJ_SND_FOOTSTEP, 1000 + 50 * a->step_pitch);
            a->step_pitch = -a->step_pitch;
        }
        a->step_timer = 0;
        a->step_frame = pending;
    }

    const int p = find_pickup(a, w);
    if (p != -1 && apply_pickup(a, p, w) == 1)
        hide_pickup(&w->pickups[p], w);
}

int find_touching_actor(const actor *a, const world *w)
{
    auto touches = [a, w](int i) {
        const actor &other = w->actors[i];
        return other.index != a->index && other.health > 0 &&
               within(a->x, a->y, other.x, other.y, TOUCH_RANGE2);
    };
    if (w->search_index)
        return grid_lowest(w->search_index->actors, a->x, a->y, TOUCH_REACH, touches);
    for (int i = 0; i < w->actor_count; i++)
        if (touches(i))
            return i;
    return -1;
}

int next_weapon(const actor *a)
{
    for (int k = 1; k <= WEAPON_COUNT; k++) {
        const int w = (a->weapon + k) % WEAPON_COUNT;
        if (usable(a, w))
            return w;
    }
    return a->weapon;
}

int best_weapon(const actor *a)
{
    for (int w = WEAPON_COUNT - 1; w >= 0; w--)
        if (usable(a, w))
            return w;
    return a->weapon;
}
