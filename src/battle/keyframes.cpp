// Keyframes of a battle: taken, thinned to their cap and put back.
#include "battle/keyframes.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "battle/bullet.h"
#include "battle/effect.h"

void keyframes_start(keyframe_series *s, int every, size_t cap)
{
    s->every = every > 0 ? every : 1;
    s->cap = cap > 2 ? cap : 2;
    s->frames.clear();
}

bool keyframe_due(const keyframe_series &s, int tick)
{
    return tick % s.every == 0 && (s.frames.empty() || s.frames.back()->tick < tick);
}

void keyframes_add(keyframe_series *s, std::shared_ptr<const battle_keyframe> k)
{
    if (!k)
        return;
    s->frames.push_back(std::move(k));
    if (s->frames.size() < s->cap)
        return;
    s->every *= 2;
    size_t kept = 0;
    for (size_t i = 0; i < s->frames.size(); i++)
        if (s->frames[i]->tick % s->every == 0)
            s->frames[kept++] = std::move(s->frames[i]);
    s->frames.resize(kept);
}

void keyframes_cut(keyframe_series *s, int tick)
{
    while (!s->frames.empty() && s->frames.back()->tick > tick)
        s->frames.pop_back();
}

const battle_keyframe *keyframe_at_or_before(const keyframe_series &s, int tick)
{
    // The first later than `tick`, then one back.
    size_t lo = 0, hi = s.frames.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (s.frames[mid]->tick <= tick)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo > 0 ? s.frames[lo - 1].get() : nullptr;
}

size_t keyframes_bytes(const keyframe_series &s)
{
    size_t bytes = s.frames.capacity() * sizeof(s.frames[0]);
    for (const auto &k : s.frames) {
        bytes += sizeof(battle_keyframe) + k->actors.capacity() * sizeof(actor) +
                 k->pickups.capacity() * sizeof(pickup) + k->bullets.capacity() * sizeof(bullet) +
                 k->effects.capacity() * sizeof(k->effects[0]);
        for (const auto &e : k->effects)
            bytes += e.capacity() * sizeof(particle);
    }
    return bytes;
}

std::shared_ptr<const battle_keyframe> take_keyframe(const world *w, int tick,
                                                     const opponent_pilot &pilot)
{
    try {
        auto k = std::make_shared<battle_keyframe>();
        k->tick = tick;
        k->actors.assign(w->actors, w->actors + w->actor_count);
        k->pickups.assign(w->pickups, w->pickups + w->pickup_count);
        k->bullets.assign(w->bullets, w->bullets + w->bullet_count);
        k->effects.resize(w->effect_count);
        for (int i = 0; i < w->effect_count; i++)
            k->effects[i].assign(w->effects[i].particles,
                                 w->effects[i].particles + w->effects[i].count);
        k->camera[0] = w->camera[0];
        k->camera[1] = w->camera[1];
        k->alive_count = w->alive_count;
        k->game_over = w->game_over;
        k->rng = w->rng;
        k->figures = w->figures;
        k->pilot = pilot;
        return k;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

bool restore_keyframe(world *w, const battle_keyframe &k)
{
    // memcpy must not be given the null data of an empty vector, even for no bytes.
    if (!k.actors.empty())
        std::memcpy(w->actors, k.actors.data(), sizeof(actor) * k.actors.size());
    if (!k.pickups.empty())
        std::memcpy(w->pickups, k.pickups.data(), sizeof(pickup) * k.pickups.size());
    for (int i = 0; i < w->bullet_capacity; i++)
        clear_bullet(&w->bullets[i]);
    w->bullet_count = static_cast<int>(k.bullets.size());
    if (!k.bullets.empty())
        std::memcpy(w->bullets, k.bullets.data(), sizeof(bullet) * k.bullets.size());
    for (int i = 0; i < w->effect_count; i++)
        free_effect(&w->effects[i]);
    w->effect_count = 0;
    bool whole = true;
    for (const std::vector<particle> &e : k.effects) {
        effect &slot = w->effects[w->effect_count];
        slot.particles = static_cast<particle *>(malloc(sizeof(particle) * (e.size() + 1)));
        if (!slot.particles) {
            whole = false;
            break;
        }
        if (!e.empty())
            std::memcpy(slot.particles, e.data(), sizeof(particle) * e.size());
        slot.count = static_cast<int>(e.size());
        w->effect_count++;
    }
    w->camera[0] = k.camera[0];
    w->camera[1] = k.camera[1];
    w->alive_count = k.alive_count;
    w->game_over = k.game_over;
    w->rng = k.rng;
    w->figures = k.figures;
    battle_events_clear(&w->events);
    return whole;
}
