// Pickups: 200 slots of fixed kinds that come and go, and what each kind gives.
#include "battle/pickup.h"

#include "battle/battle_sound.h"
#include "world/weapons.h"
#include "core/battle_rng.h"
#include "core/data_objects.h"
#include "world/camera.h"
#include "world/free_spot.h"
#include "world/spatial_index.h"
#include "world/world.h"

namespace {

struct pickup_kind {
    float share;  // of the 200 slots
    int sprite;
    int sound;
};

// Kinds 0-5 are weapons, 6-11 their ammunition, then health +25, +1, armour +25, +1.
const pickup_kind kinds[PICKUP_KINDS] = {
    {0.0f, OBJ_WEAPON_PICKUP + 0, OBJ_SND_WEAPON},  {0.04f, OBJ_WEAPON_PICKUP + 1, OBJ_SND_WEAPON},
    {0.03f, OBJ_WEAPON_PICKUP + 2, OBJ_SND_WEAPON}, {0.02f, OBJ_WEAPON_PICKUP + 3, OBJ_SND_WEAPON},
    {0.01f, OBJ_WEAPON_PICKUP + 4, OBJ_SND_WEAPON}, {0.005f, OBJ_WEAPON_PICKUP + 5, OBJ_SND_WEAPON},
    {0.1f, OBJ_AMMO_PICKUP + 0, OBJ_SND_AMMO},      {0.1f, OBJ_AMMO_PICKUP + 1, OBJ_SND_AMMO},
    {0.08f, OBJ_AMMO_PICKUP + 2, OBJ_SND_AMMO},     {0.05f, OBJ_AMMO_PICKUP + 3, OBJ_SND_AMMO},
    {0.03f, OBJ_AMMO_PICKUP + 4, OBJ_SND_AMMO},     {0.015f, OBJ_AMMO_PICKUP + 5, OBJ_SND_AMMO},
    {0.03f, OBJ_HEALTH_25, OBJ_SND_HEALTH_25},      {0.23f, OBJ_HEALTH_1, OBJ_SND_HEALTH_1},
    {0.03f, OBJ_ARMOUR_25, OBJ_SND_ARMOUR_25},      {0.23f, OBJ_ARMOUR_1, OBJ_SND_ARMOUR_1},
};

constexpr int FIRST_AMMO_KIND = 6;
enum { HEALTH_25 = 12, HEALTH_1 = 13, ARMOUR_25 = 14, ARMOUR_1 = 15 };

constexpr int SPOT_SPACING2 = 48 * 48;
constexpr int MIN_AWAY_MS = 5000;
constexpr int AWAY_MS_PER_DEAD = 400;
constexpr int MIN_PRESENT_TICKS = 4000;
constexpr float PICKUP_RANGE2 = 100.0f;  // 10 px
constexpr float PICKUP_REACH = 11.0f;    // beyond this on either axis nothing is in range
constexpr int PICKUP_PITCH = -50;
// The game's random values run 0..32767; the battle's stream goes far beyond, which would stretch
// the away time from at most a + 32.767 s to 9 a.
constexpr int RAND_SPAN = 32768;

int raised(int value, int gain, int limit)
{
    value += gain;
    return value > limit ? limit : value;
}

// 1 when the actor had a use for it.
int give(actor *a, int kind)
{
    if (kind < FIRST_AMMO_KIND) {
        const weapon_info &info = weapons[kind];
        if (!a->has_weapon[kind]) {
            a->has_weapon[kind] = 1;
            a->ammo[kind] = raised(a->ammo[kind], info.ammo_per_pickup, info.ammo_limit);
            a->weapon = kind;
            return 1;
        }
        if (a->ammo[kind] >= info.ammo_limit)
            return 0;
        a->ammo[kind] = raised(a->ammo[kind], info.ammo_per_pickup / 5, info.ammo_limit);
        return 1;
    }
    if (kind < HEALTH_25) {
        const int w = kind - FIRST_AMMO_KIND;
        const weapon_info &info = weapons[w];
        if (a->ammo[w] >= info.ammo_limit)
            return 0;
        a->ammo[w] = raised(a->ammo[w], info.ammo_per_pickup, info.ammo_limit);
        return 1;
    }
    int *stat = kind == HEALTH_25 || kind == HEALTH_1 ? &a->health : &a->armour;
    const int gain = kind == HEALTH_25 || kind == ARMOUR_25 ? 25 : 1;
    const int limit = gain == 25 ? 100 : 200;
    if (*stat >= limit)
        return 0;
    *stat = raised(*stat, gain, limit);
    return 1;
}

}  // namespace

int pickup_slots_of_kind(int kind)
{
    // Single precision, as the shares were always kept: 0.005f * 200 still rounds to 1.
    return static_cast<int>(kinds[kind].share * PICKUP_SLOTS + 0.5);
}

void create_pickups(world *w)
{
    int slot = 0;
    for (int kind = 0; kind < PICKUP_KINDS; kind++) {
        const int n = pickup_slots_of_kind(kind);
        for (int i = 0; i < n && slot < w->pickup_count; i++, slot++) {
            w->pickups[slot].kind = kind;
            init_pickup(&w->pickups[slot], w);
        }
    }
}

void init_pickup(pickup *p, world *w)
{
    p->sprite = kinds[p->kind].sprite;
    // (0, 0) marks a slot never placed: spots keep 4 px from the border, so no real
    // placement lands there. show_pickup relies on it.
    p->x = 0.0f;
    p->y = 0.0f;
    hide_pickup(p, w);
}

int pickup_delay(world *w)
{
    int a = (w->actor_count - w->alive_count) * AWAY_MS_PER_DEAD;
    if (a < MIN_AWAY_MS)
        a = MIN_AWAY_MS;
    const int r = battle_rng_next(&w->rng) % RAND_SPAN % (8 * a);
    return w->tick_rate * (a + r) / 1000;
}

void hide_pickup(pickup *p, world *w)
{
    p->present = 0;
    p->timer = pickup_delay(w);
}

void show_pickup(pickup *p, world *w)
{
    // A failed search keeps the previous place; a slot that never had one stays away.
    if (!find_free_spot(w, &p->x, &p->y, SPOT_SPACING2) && p->x == 0.0f && p->y == 0.0f) {
        hide_pickup(p, w);
        return;
    }
    spatial_index_pickup_moved(w, p);
    p->present = 1;
    const int t = pickup_delay(w) / 2;
    p->timer = t < MIN_PRESENT_TICKS ? MIN_PRESENT_TICKS : t;
}

void update_pickup(pickup *p, world *w)
{
    p->timer--;
    if (p->timer > 0)
        return;
    if (p->present)
        hide_pickup(p, w);
    else
        show_pickup(p, w);
}

int find_pickup(const actor *a, const world *w)
{
    auto in_reach = [a, w](int i) {
        const pickup &p = w->pickups[i];
        return p.present && within(a->x, a->y, p.x, p.y, PICKUP_RANGE2);
    };
    if (w->search_index)
        return grid_lowest(w->search_index->pickups, a->x, a->y, PICKUP_REACH, in_reach);
    for (int i = 0; i < w->pickup_count; i++)
        if (in_reach(i))
            return i;
    return -1;
}

int apply_pickup(actor *a, int slot, world *w)
{
    const int kind = w->pickups[slot].kind;
    if (!give(a, kind))
        return 0;
    play_sound_in_view(w, kinds[kind].sound, PICKUP_PITCH, a->screen_x, a->screen_y);
    return 1;
}
