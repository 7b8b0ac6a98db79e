// The heaviest battle the tables allow, shared by the benchmarks and the pinned-result tests:
// every opponent in a ring around the player chasing and firing, the bullet table full and
// every effect slot bursting with 256 particles.
#pragma once

#include <allegro.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "battle/battle_runner.h"
#include "battle/effect.h"
#include "core/angles.h"
#include "core/battle_rng.h"
#include "core/data_objects.h"
#include "display/graphics.h"
#include "world/world.h"

namespace worst_case {

// Opponents 100 px around the player on open floor, facing it; all bullet slots but one shot
// per opponent in flight; every effect slot bursting. Restarts the battle's stream from seed 7
// and draws from it.
inline void make(battle *b)
{
    world *w = b->w;
    actor &p = w->actors[0];
    p.x = p.y = 1024;
    p.health = 1000000;  // stays alive: the tick keeps its full load
    circlefill(w->map, 1024, 1024, 400, w->floor_value);
    for (int i = 1; i < w->actor_count; i++) {
        actor &o = w->actors[i];
        int a = (i * 4) % 256;
        o.x = p.x + 100 * sin_table[a];
        o.y = p.y - 100 * cos_table[a];
        o.angle = (float)((a + 128) % 256);
        o.health = 1000000;
        o.chasing = 1;
        o.goal_x = p.x;
        o.goal_y = p.y;
        o.goal_timer = 800;
        o.fire_cooldown = 0;
        o.ammo[0] = 200;
    }
    w->camera[0] = p.x;
    w->camera[1] = p.y;
    battle_rng_seed(&w->rng, 7);
    w->bullet_count = w->bullet_capacity - (w->actor_count - 1);
    for (int i = 0; i < w->bullet_count; i++) {
        bullet &bl = w->bullets[i];
        std::memset(&bl, 0, sizeof bl);
        bl.kind = 0;
        bl.sprite = OBJ_BULLET;
        bl.x = p.x - 150 + battle_rng_next(&w->rng) % 300;
        bl.y = p.y - 150 + battle_rng_next(&w->rng) % 300;
        bl.angle = (float)(battle_rng_next(&w->rng) % 256);
        bl.speed = 0.5f;
        bl.speed_factor = 1;
        bl.life = -1;
        bl.damage = 1;
        bl.owner = 1 + i % (w->actor_count - 1);
    }
    BITMAP *picture = w->pictures[OBJ_OPPONENT];
    for (int i = w->effect_count; i < w->effect_capacity; i++) {
        // Two statements: the order of the draws is fixed, as the arguments' would not be.
        const int x = (int)p.x - 150 + battle_rng_next(&w->rng) % 300;
        const int y = (int)p.y - 150 + battle_rng_next(&w->rng) % 300;
        spawn_effect(&w->effects[i], picture, x, y, &w->rng, w->tick_rate);
    }
    w->effect_count = w->effect_capacity;
}

// A copy of everything a tick changes, to put the worst case back before each tick.
struct snapshot {
    std::vector<actor> actors;
    std::vector<bullet> bullets;
    std::vector<std::vector<particle>> particles;
    int bullet_count, effect_count, alive_count;

    explicit snapshot(const world *w)
        : actors(w->actors, w->actors + w->actor_count),
          bullets(w->bullets, w->bullets + w->bullet_capacity), bullet_count(w->bullet_count),
          effect_count(w->effect_count), alive_count(w->alive_count)
    {
        for (int i = 0; i < w->effect_count; i++)
            particles.emplace_back(w->effects[i].particles,
                                   w->effects[i].particles + w->effects[i].count);
    }
    void restore(world *w) const
    {
        std::copy(actors.begin(), actors.end(), w->actors);
        std::copy(bullets.begin(), bullets.end(), w->bullets);
        // Removal moves effects around: put every block back into its own slot.
        for (int i = 0; i < w->effect_count; i++)
            free_effect(&w->effects[i]);
        for (int i = 0; i < effect_count; i++) {
            effect &e = w->effects[i];
            e.count = (int)particles[i].size();
            e.particles = static_cast<particle *>(malloc(sizeof(particle) * e.count));
            std::copy(particles[i].begin(), particles[i].end(), e.particles);
        }
        w->bullet_count = bullet_count;
        w->effect_count = effect_count;
        w->alive_count = alive_count;
        w->game_over = 0;
    }
};

}  // namespace worst_case
