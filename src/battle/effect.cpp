// Particle bursts: every pixel of a picture flies off in a random direction for one second.
#include "battle/effect.h"

#include <cstdlib>

#include "core/angles.h"
#include "core/battle_rng.h"
#include "world/world.h"

namespace {

constexpr float SPEED_FACTOR = 0.99f;
constexpr int BRIGHTEST = 5;

}  // namespace

int spawn_effect(effect *e, BITMAP *picture, int x0, int y0, battle_rng *rng, int life)
{
    // Emptied before anything can fail, so update_effect and free_effect can both take the effect
    // after a failed call. A block the slot still held would be lost here, so the slot must own
    // none.
    e->particles = nullptr;
    e->count = 0;
    const int count = picture->w * picture->h;
    particle *block = nullptr;
    // A picture without pixels still succeeds: the effect has a null block and count 0, and
    // update_effect reports it finished on its first call.
    if (count > 0) {
        block = static_cast<particle *>(malloc(sizeof(particle) * count));
        if (!block)
            return 0;
    }
    e->particles = block;
    e->count = count;

    particle *p = block;
    for (int r = 0; r < picture->h; r++) {
        for (int c = 0; c < picture->w; c++, p++) {
            p->x = static_cast<float>(x0 + c);
            p->y = static_cast<float>(y0 + r);
            p->angle = static_cast<float>(battle_rng_next(rng) % 256);  // drawn before the speed
            p->speed = static_cast<float>(((battle_rng_next(rng) % 100) * 0.01 + 0.5) * 1.5);
            p->speed_factor = SPEED_FACTOR;
            // Pixel values move up by one and stop at BRIGHTEST: 0 becomes 1, 3 becomes 4, and 4
            // or more becomes 5.
            const int colour = getpixel(picture, c, r) + 1;
            p->colour = colour > BRIGHTEST ? BRIGHTEST : colour;
            p->life = life;
        }
    }
    return 1;
}

int update_effect(effect *e)
{
    int living = 0;
    for (int i = 0; i < e->count; i++) {
        particle &p = e->particles[i];
        if (p.life <= 0)
            continue;
        // Set before life drops, so the tick of a last move still counts as living: with life 60,
        // calls 1 to 60 return 0 and call 61 returns 1.
        living = 1;
        const int a = static_cast<int>(p.angle);
        p.x += p.speed * sin_table[a];
        p.y -= p.speed * cos_table[a];
        p.speed *= p.speed_factor;
        p.life--;
    }
    return living ? 0 : 1;
}

void free_effect(effect *e)
{
    free(e->particles);
    e->particles = nullptr;
    e->count = 0;
}

int add_effect(world *w, int object, int x0, int y0)
{
    if (w->effect_count >= w->effect_capacity)
        return 0;
    BITMAP *picture = w->pictures[object];
    if (!spawn_effect(&w->effects[w->effect_count], picture, x0, y0, &w->rng, w->tick_rate))
        return 0;
    // Counted only once the slot is filled, so a failed spawn leaves the table's live range as it
    // was.
    w->effect_count++;
    return 1;
}
