// Shots in flight: the muzzle, the straight flight, the end on terrain, actors or age,
// and the explosions of the weapons that explode.
#include "battle/bullet.h"

#include "battle/battle_sound.h"
#include "battle/damage.h"
#include "battle/effect.h"
#include "world/weapons.h"
#include "core/angles.h"
#include "core/battle_rng.h"
#include "core/data_objects.h"
#include "world/camera.h"
#include "world/spatial_index.h"
#include "world/world.h"

namespace {

constexpr float MUZZLE = 10.0f;      // px ahead of the shooter's centre
constexpr float HIT_RANGE2 = 64.0f;  // 8 px
constexpr float HIT_REACH = 9.0f;    // beyond this on either axis no actor is hit
constexpr int EXPLOSION_PITCH = -100;

// The figures of the player's screen after a victim lost `lost` health and armour to `b`.
// Nothing here is read by a rule.
void count_damage(world *w, const actor *victim, const bullet *b, int lost)
{
    if (victim->index != 0 || lost <= 0)
        return;
    battle_figures &f = w->figures;
    f.damage_taken += lost;
    f.hits_taken++;
    f.last_hit_tick = f.tick;
    f.last_hit_owner = b->owner;
    f.shooter_x = w->actors[b->owner].x;
    f.shooter_y = w->actors[b->owner].y;
}

// Damage and, when it kills, the kill; `hurt_opponent` is set when an opponent lost anything.
void hit_actor(actor *victim, const bullet *b, world *w, bool &hurt_opponent)
{
    const int before = victim->health + victim->armour;
    const int killed = damage_actor(victim, b);
    const int lost = before - (victim->health + victim->armour);
    count_damage(w, victim, b, lost);
    if (lost > 0 && victim->index != 0)
        hurt_opponent = true;
    if (killed)
        book_kill(victim, b, w);
}

void count_shot(world *w, const bullet *b, bool hurt_opponent)
{
    if (b->owner == 0 && hurt_opponent)
        w->figures.shots_hit++;
}

// Every living actor in index order, the shooter included, takes its share of the blast.
void explode(bullet *b, world *w)
{
    float sx = b->x, sy = b->y;
    world_to_screen(w->camera, w, sx, sy);
    play_sound_in_view(w, OBJ_SND_EXPLOSION, EXPLOSION_PITCH, sx, sy);
    bool hurt_opponent = false;
    for (int i = 0; i < w->actor_count; i++) {
        actor *a = &w->actors[i];
        if (a->health > 0)
            hit_actor(a, b, w, hurt_opponent);
    }
    count_shot(w, b, hurt_opponent);
}

}  // namespace

void clear_bullet(bullet *b)
{
    b->x = 0.0f;
    b->y = 0.0f;
    b->angle = 0.0f;
    b->sprite = -1;
    b->kind = -1;
    b->speed = 0.0f;
    b->speed_factor = 0.0f;
    b->life = -1;
    b->damage = 0;
    b->blast_radius = 0;
    b->owner = -1;
}

void spawn_bullet(bullet *b, int kind, world *w, int owner)
{
    const actor &shooter = w->actors[owner];
    const weapon_info &info = weapons[kind];
    b->owner = owner;
    b->kind = kind;
    b->sprite = OBJ_BULLET + kind;
    b->angle = shooter.angle;
    const int a = static_cast<int>(shooter.angle);
    b->x = shooter.x + MUZZLE * sin_table[a];
    b->y = shooter.y - MUZZLE * cos_table[a];
    b->speed = info.speed;
    b->speed_factor = info.speed_factor;
    b->life = weapon_life(kind, w->tick_rate);
    b->damage = info.damage;
    b->blast_radius = info.blast_radius;
    if (info.spreads)
        b->angle += ((battle_rng_next(&w->rng) % 200) * 0.01 - 1) * info.spread;
    if (b->angle > 256.0f)
        b->angle -= 256.0f;
    else if (b->angle < 0.0f)
        b->angle += 256.0f;
}

int update_bullet(bullet *b, world *w)
{
    int done = 0;
    const int a = static_cast<int>(b->angle);
    b->x += b->speed * sin_table[a];
    b->y -= b->speed * cos_table[a];
    b->speed *= b->speed_factor;

    const int ix = static_cast<int>(b->x), iy = static_cast<int>(b->y);
    if (ix < 0 || ix >= w->map->w || iy < 0 || iy >= w->map->h) {
        done = 1;
    } else if (w->map->line[iy][ix] != w->floor_value) {
        done = 1;
    } else {
        const int hit = find_hit_actor(b, w);
        if (hit != -1) {
            done = 1;
            if (!weapons[b->kind].explodes) {
                bool hurt_opponent = false;
                hit_actor(&w->actors[hit], b, w, hurt_opponent);
                count_shot(w, b, hurt_opponent);
            }
        }
    }
    if (b->life != -1) {
        b->life--;
        if (b->life == 0)
            done = 1;
    }

    if (!done)
        return 0;
    const weapon_info &info = weapons[b->kind];
    if (!info.bursts)
        return 1;
    add_effect(w, b->sprite, static_cast<int>(b->x), static_cast<int>(b->y));
    if (info.explodes)
        explode(b, w);
    return 1;
}

int find_hit_actor(const bullet *b, const world *w)
{
    auto hits = [b, w](int i) {
        const actor &a = w->actors[i];
        return a.health > 0 && within(b->x, b->y, a.x, a.y, HIT_RANGE2);
    };
    int i = -1;
    if (w->search_index) {
        i = grid_lowest(w->search_index->actors, b->x, b->y, HIT_REACH, hits);
    } else {
        for (int j = 0; j < w->actor_count && i < 0; j++)
            if (hits(j))
                i = j;
    }
    return i < 0 ? -1 : w->actors[i].index;
}
