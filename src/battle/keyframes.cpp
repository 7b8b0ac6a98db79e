// Keyframes of a battle: taken, thinned to their cap and put back.
#include "battle/keyframes.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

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
    // The second test keeps the ticks strictly rising: when a battle is run again over ticks the
    // series already covers, nothing is due until it passes the last keyframe.
    return tick % s.every == 0 && (s.frames.empty() || s.frames.back()->tick < tick);
}

void keyframes_add(keyframe_series *s, std::shared_ptr<const battle_keyframe> k)
{
    if (!k)
        return;
    s->frames.push_back(std::move(k));
    if (s->frames.size() < s->cap)
        return;
    // With cap 4 and spacing 10, adding tick 30 to 0, 10 and 20 makes the spacing 20 and keeps 0
    // and 20; the next one due is 40. The size is therefore below the cap again after thinning.
    s->every *= 2;
    size_t kept = 0;
    // Compacts in place, which works because kept never passes i. While the two are equal the
    // pointer is moved onto itself, which shared_ptr allows without losing its object.
    for (size_t i = 0; i < s->frames.size(); i++)
        if (s->frames[i]->tick % s->every == 0)
            s->frames[kept++] = std::move(s->frames[i]);
    s->frames.resize(kept);
}

void keyframes_cut(keyframe_series *s, int tick)
{
    // A keyframe exactly at `tick` stays. The spacing is not halved again, even if few keyframes
    // remain.
    while (!s->frames.empty() && s->frames.back()->tick > tick)
        s->frames.pop_back();
}

const battle_keyframe *keyframe_at_or_before(const keyframe_series &s, int tick)
{
    // The first later than `tick`, then one back.
    size_t lo = 0, hi = s.frames.size();
    // Frames below lo are at or before `tick`, those from hi on are later. For ticks 0, 20, 40 and
    // a wanted 25 the search ends with lo 2, giving the frame of tick 20.
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (s.frames[mid]->tick <= tick)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The pointer is borrowed: thinning or cutting the series may release the keyframe behind it.
    return lo > 0 ? s.frames[lo - 1].get() : nullptr;
}

size_t keyframes_bytes(const keyframe_series &s)
{
    // Capacities are counted rather than sizes, since that is the memory held. A keyframe shared
    // between series counts in full in each of them.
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
        // The particles are copied out of their blocks, because the world frees those blocks as
        // its effects end while the keyframe lives on.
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
        // A null result can go straight to keyframes_add, which ignores it; the half-filled
        // keyframe is released on the way out.
        return nullptr;
    }
}

bool restore_keyframe(world *w, const battle_keyframe &k)
{
    // All tests come before the first write, so a refusal changes nothing. Actors and pickups must
    // match exactly because their counts are not restored; bullets and effects only have to fit
    // their tables.
    if (k.actors.size() != size_t(w->actor_count) || k.pickups.size() != size_t(w->pickup_count) ||
        k.bullets.size() > size_t(w->bullet_capacity) ||
        k.effects.size() > size_t(w->effect_capacity))
        return false;
    // memcpy must not be given the null data of an empty vector, even for no bytes.
    if (!k.actors.empty())
        std::memcpy(w->actors, k.actors.data(), sizeof(actor) * k.actors.size());
    if (!k.pickups.empty())
        std::memcpy(w->pickups, k.pickups.data(), sizeof(pickup) * k.pickups.size());
    // Clears the whole table, not just the live part, so slots beyond the restored count hold no
    // old shots.
    for (int i = 0; i < w->bullet_capacity; i++)
        clear_bullet(&w->bullets[i]);
    w->bullet_count = static_cast<int>(k.bullets.size());
    if (!k.bullets.empty())
        std::memcpy(w->bullets, k.bullets.data(), sizeof(bullet) * k.bullets.size());
    // The old blocks must go before their slots are overwritten below, or nothing would point to
    // them any more.
    for (int i = 0; i < w->effect_count; i++)
        free_effect(&w->effects[i]);
    w->effect_count = 0;
    bool whole = true;
    for (const std::vector<particle> &e : k.effects) {
        effect &slot = w->effects[w->effect_count];
        // Room for one particle more than needed: malloc may return null for zero bytes, which
        // would pass for a lack of memory when an effect is empty.
        slot.particles = static_cast<particle *>(malloc(sizeof(particle) * (e.size() + 1)));
        if (!slot.particles) {
            whole = false;
            break;
        }
        if (!e.empty())
            std::memcpy(slot.particles, e.data(), sizeof(particle) * e.size());
        slot.count = static_cast<int>(e.size());
        // Grows only after a slot has its block and count, so stopping early leaves a table whose
        // counted entries are complete.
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

namespace {

constexpr char KEYFRAMES_MAGIC[8] = {'K', 'S', 'T', 'K', 'E', 'Y', 'S', '1'};

// The layouts the bytes depend on: bytes of a build that lays them out otherwise are refused.
const uint32_t RECORD_SIZES[] = {sizeof(actor),          sizeof(pickup),     sizeof(bullet),
                                 sizeof(particle),       sizeof(battle_rng), sizeof(battle_figures),
                                 sizeof(opponent_pilot), sizeof(float)};

template <class T> void put(std::string &out, const T &v)
{
    // Types that own memory, such as vectors, are rejected here and need put_all. An array is
    // taken by reference, so the camera goes in as both its floats.
    static_assert(std::is_trivially_copyable<T>::value, "raw bytes only");
    out.append(reinterpret_cast<const char *>(&v), sizeof v);
}

template <class T> void put_all(std::string &out, const std::vector<T> &v)
{
    put(out, static_cast<uint32_t>(v.size()));
    if (!v.empty())
        out.append(reinterpret_cast<const char *>(v.data()), sizeof(T) * v.size());
}

// A failure sticks: after the first short read, later calls leave their targets untouched. Callers
// can thus read several values and test `ok` once, provided the targets start with a value.
struct reader {
    const std::string &bytes;
    size_t at = 0;
    bool ok = true;

    template <class T> void get(T &v)
    {
        // `at` never passes the size, so the subtraction cannot wrap round, whereas adding a large
        // size to `at` could.
        if (!ok || bytes.size() - at < sizeof v) {
            ok = false;
            return;
        }
        std::memcpy(&v, bytes.data() + at, sizeof v);
        at += sizeof v;
    }
    template <class T> void get_all(std::vector<T> &v)
    {
        // Stays 0 if the count itself cannot be read. The test below divides the bytes left
        // instead of multiplying n, so a huge count cannot overflow it.
        uint32_t n = 0;
        get(n);
        // The count must fit in what is left before anything is allocated for it.
        if (!ok || (bytes.size() - at) / sizeof(T) < n) {
            ok = false;
            return;
        }
        v.resize(n);
        if (n > 0)
            std::memcpy(v.data(), bytes.data() + at, sizeof(T) * n);
        at += sizeof(T) * n;
    }
};

}  // namespace

std::string keyframes_to_bytes(const keyframe_series &s, int from_tick)
{
    // The order of the writes is the format: keyframes_from_bytes reads the same fields in the
    // same order and widths, so the two must change together.
    std::string out(KEYFRAMES_MAGIC, sizeof KEYFRAMES_MAGIC);
    for (uint32_t size : RECORD_SIZES)
        put(out, size);
    put(out, static_cast<int32_t>(s.every));
    put(out, static_cast<uint32_t>(s.cap));
    // Counted in a pass of its own because the number stands ahead of the frames. With ticks 0,
    // 20, 40 and from_tick 20 it is 2.
    uint32_t count = 0;
    for (const auto &k : s.frames)
        count += k->tick >= from_tick;
    put(out, count);
    for (const auto &k : s.frames) {
        if (k->tick < from_tick)
            continue;
        put(out, static_cast<int32_t>(k->tick));
        put_all(out, k->actors);
        put_all(out, k->pickups);
        put_all(out, k->bullets);
        // The outer count is written by hand, as the elements are vectors themselves; each then
        // adds its own count and particles.
        put(out, static_cast<uint32_t>(k->effects.size()));
        for (const auto &e : k->effects)
            put_all(out, e);
        put(out, k->camera);
        put(out, static_cast<int32_t>(k->alive_count));
        put(out, static_cast<int32_t>(k->game_over));
        put(out, k->rng);
        put(out, k->figures);
        put(out, k->pilot);
    }
    return out;
}

bool keyframes_from_bytes(const std::string &bytes, keyframe_series &out)
{
    // `out` is emptied first and filled only at the very end from a local series, so no failure on
    // the way leaves part of the frames in it.
    out.frames.clear();
    reader in{bytes};
    char magic[sizeof KEYFRAMES_MAGIC] = {};
    in.get(magic);
    if (!in.ok || std::memcmp(magic, KEYFRAMES_MAGIC, sizeof magic) != 0)
        return false;
    for (uint32_t size : RECORD_SIZES) {
        uint32_t theirs = 0;
        in.get(theirs);
        if (!in.ok || theirs != size)
            return false;
    }
    int32_t every = 0;
    uint32_t cap = 0, count = 0;
    in.get(every);
    in.get(cap);
    in.get(count);
    // Tested here because keyframes_start would quietly raise such values; a spacing of 0 would
    // also be a division by zero in keyframe_due.
    if (!in.ok || every < 1 || cap < 2)
        return false;
    keyframe_series s;
    keyframes_start(&s, every, cap);
    try {
        // `count` reserves nothing: the list grows one frame at a time, and a count larger than
        // the bytes hold ends at the first short read.
        for (uint32_t i = 0; i < count && in.ok; i++) {
            auto k = std::make_shared<battle_keyframe>();
            int32_t tick = 0, alive = 0, over = 0;
            in.get(tick);
            in.get_all(k->actors);
            in.get_all(k->pickups);
            in.get_all(k->bullets);
            uint32_t effects = 0;
            in.get(effects);
            // Each effect takes at least its count's bytes.
            if (!in.ok || (bytes.size() - in.at) / sizeof(uint32_t) < effects)
                return false;
            k->effects.resize(effects);
            for (auto &e : k->effects)
                in.get_all(e);
            in.get(k->camera);
            in.get(alive);
            in.get(over);
            in.get(k->rng);
            in.get(k->figures);
            in.get(k->pilot);
            k->tick = tick;
            k->alive_count = alive;
            k->game_over = over;
            // Ticks must rise strictly, as the search in keyframe_at_or_before relies on their
            // order: 0, 20, 20 is refused.
            if (!in.ok || tick < 0 || (!s.frames.empty() && s.frames.back()->tick >= tick))
                return false;
            s.frames.push_back(std::move(k));
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    // Bytes left over after the last frame are refused just like missing ones.
    if (!in.ok || in.at != bytes.size())
        return false;
    out = std::move(s);
    return true;
}
