// Long headless battles with the player driven like an opponent: after every tick the world
// must hold its invariants. KESTRAWN_SOAK_TICKS sets the ticks per seed (make soak: an hour).
#include <allegro.h>
#include <gtest/gtest.h>

#include "battle_fixture.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "battle/battle_runner.h"
#include "core/angles.h"
#include "core/data_objects.h"
#include "core/settings.h"
#include "display/graphics.h"
#include "world/world.h"

namespace {

// Plays battles back to back and inspects the whole world after each start and each step.
// world_faults only reads the world and returns text, so comparing it with an empty string both
// decides the check and prints what broke. The test owns one battle at a time: battle_start must
// succeed before battle_step, and battle_end comes before the next start. Each new seed is
// computed from the one before, so a run follows from its first seed and the tick count.
constexpr int BORDER = 4;              // actors are kept this far from every edge
constexpr int END_SCREEN_TICKS = 500;  // a finished battle runs on this long, then the next starts

// A variable that is unset, not a number, zero or negative gives 4000, because atoi returns 0 for
// text without a leading number.
int soak_ticks()
{
    const char *text = std::getenv("KESTRAWN_SOAK_TICKS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 4000;
}

bool finite(float v)
{
    return std::isfinite(v);
}

// Every broken invariant of the world, one per line; empty when the world is sound.
std::string world_faults(const world *w)
{
    // Faults are gathered instead of stopping at the first, since one bad tick often breaks
    // several rules and they help explain each other.
    std::ostringstream out;
    if (w->actor_count != ACTOR_COUNT)
        out << "actor_count " << w->actor_count << "\n";
    // A full array is allowed: the count may equal the capacity but not pass it.
    if (w->bullet_count < 0 || w->bullet_count > w->bullet_capacity)
        out << "bullet_count " << w->bullet_count << " of " << w->bullet_capacity << "\n";
    if (w->effect_count < 0 || w->effect_count > w->effect_capacity)
        out << "effect_count " << w->effect_count << " of " << w->effect_capacity << "\n";
    if (w->pickup_count != PICKUP_SLOTS)
        out << "pickup_count " << w->pickup_count << "\n";
    if (w->game_over < 0 || w->game_over > 2)
        out << "game_over " << w->game_over << "\n";
    if (!finite(w->camera[0]) || !finite(w->camera[1]))
        out << "camera not finite\n";

    // Counts actors from index 1 up with health left; actor 0 is the player and is compared
    // separately through the - 1 further down.
    int living_opponents = 0;
    for (int i = 0; i < w->actor_count; i++) {
        const actor &a = w->actors[i];
        if (a.index != i)
            out << "actor " << i << " index " << a.index << "\n";
        for (float v : {a.x, a.y, a.screen_x, a.screen_y, a.angle, a.goal_x, a.goal_y})
            if (!finite(v))
                out << "actor " << i << " has a non-finite field\n";
        if (a.health < 0 || a.armour < 0)
            out << "actor " << i << " health " << a.health << " armour " << a.armour << "\n";
        for (int k = 0; k < WEAPON_COUNT; k++)
            if (a.ammo[k] < 0)
                out << "actor " << i << " ammo[" << k << "] " << a.ammo[k] << "\n";
        if (a.weapon < 0 || a.weapon >= WEAPON_COUNT)
            out << "actor " << i << " weapon " << a.weapon << "\n";
        // The dead are still held to the checks above, but not to a place on the map, and they do
        // not count as living.
        if (a.health <= 0)
            continue;
        // Counted before the position checks, so an opponent outside the map does not cause a
        // second, false report about alive_count.
        if (i > 0)
            living_opponents++;
        // Written as a negated "inside" test so that NaN, for which every comparison is false,
        // also lands here.
        if (!(a.x >= BORDER && a.y >= BORDER && a.x <= MAP_SIZE - BORDER &&
              a.y <= MAP_SIZE - BORDER)) {
            out << "actor " << i << " outside the map at " << a.x << "," << a.y << "\n";
            // Skips the map lookup, which would otherwise index outside the rows with these
            // coordinates.
            continue;
        }
        // Rows come first, so y picks the line. The cast drops the fraction: x 10.9, y 20.2 looks
        // at row 20, column 10.
        const int cell = w->map->line[static_cast<int>(a.y)][static_cast<int>(a.x)];
        if (cell != w->floor_value)
            out << "actor " << i << " off the floor at " << a.x << "," << a.y << "\n";
    }
    // The player's place is counted whether or not actor 0 has health left: with 3 living
    // opponents alive_count must be 4.
    if (w->alive_count - 1 != living_opponents)
        out << "alive_count " << w->alive_count << " with " << living_opponents
            << " living opponents\n";

    for (int i = 0; i < w->bullet_count; i++) {
        const bullet &b = w->bullets[i];
        if (!finite(b.x) || !finite(b.y) || !finite(b.angle) || !finite(b.speed))
            out << "bullet " << i << " has a non-finite field\n";
        // The owner is an index into the actors, with 0 allowed for the player.
        if (b.kind < 0 || b.kind >= WEAPON_COUNT || b.owner < 0 || b.owner >= w->actor_count)
            out << "bullet " << i << " kind " << b.kind << " owner " << b.owner << "\n";
    }
    for (int i = 0; i < w->effect_count; i++) {
        const effect &e = w->effects[i];
        if (e.count < 0 || (e.count > 0 && !e.particles))
            out << "effect " << i << " count " << e.count << "\n";
        for (int p = 0; p < e.count; p++)
            if (!finite(e.particles[p].x) || !finite(e.particles[p].y) ||
                !finite(e.particles[p].speed))
                out << "effect " << i << " particle " << p << " not finite\n";
    }
    for (int i = 0; i < w->pickup_count; i++) {
        const pickup &p = w->pickups[i];
        if (!finite(p.x) || !finite(p.y))
            out << "pickup " << i << " not finite\n";
        if (p.kind < 0 || p.kind >= PICKUP_KINDS)
            out << "pickup " << i << " kind " << p.kind << "\n";
    }
    return out.str();
}

using Soak = battle_data_test<::testing::TestWithParam<unsigned>>;

}  // namespace

// The player hunts like an opponent; a finished battle runs on briefly (the end screen) and
// the next battle starts from a seed of its own, until the ticks are used up.
TEST_P(Soak, EveryTickKeepsTheWorldSound)
{
    const int total = soak_ticks();
    battle b;
    unsigned seed = GetParam();
    ASSERT_EQ(battle_start(&b, seed, PILOT_OPPONENT_SHARED_STREAM), 1);
    // Checked before any step, so a fault made by the start is not blamed on the first tick.
    ASSERT_EQ(world_faults(b.w), "") << "seed " << seed << " before the first tick";

    int battles = 1, won = 0, lost = 0, since_end = 0, max_bullets = 0, max_effects = 0;
    for (int t = 0; t < total; t++) {
        battle_step(&b);
        const std::string faults = world_faults(b.w);
        ASSERT_EQ(faults, "") << "seed " << seed << " tick " << b.tick;
        max_bullets = std::max(max_bullets, b.w->bullet_count);
        max_effects = std::max(max_effects, b.w->effect_count);
        if (b.w->game_over == 0)
            continue;
        // The tick that ends the battle counts as the first, so the next battle starts after the
        // 500th finished tick. The world is still checked on all of them.
        if (++since_end < END_SCREEN_TICKS)
            continue;
        (b.w->game_over == 2 ? won : lost)++;
        battle_end(&b);
        // Unsigned arithmetic wraps, so the chain can go on without overflow trouble: 1 leads to
        // 7920. Failure messages print the current seed, not the test's parameter.
        seed = seed * 7919u + 1u;
        ASSERT_EQ(battle_start(&b, seed, PILOT_OPPONENT_SHARED_STREAM), 1);
        ASSERT_EQ(world_faults(b.w), "") << "seed " << seed << " before the first tick";
        battles++;
        since_end = 0;
    }
    // Ends the battle still open when the ticks run out, even one started on the last tick. It is
    // in neither won nor lost, so battles is their sum plus one.
    battle_end(&b);
    std::printf("[ soak     ] seed %u: %d ticks, %d battles (%d won, %d lost), peak %d bullets, "
                "%d effects\n",
                GetParam(), total, battles, won, lost, max_bullets, max_effects);
    // A soak that never fired or never finished a fight exercised nothing.
    EXPECT_GT(max_bullets, 0);
}

// Each seed is a test of its own with the full number of ticks: by default 4 x 4000 = 16000 steps.
INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::Values(1u, 77u, 4242u, 90001u));
