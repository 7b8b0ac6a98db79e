// Pickups: the table of kinds, away and present times, placement, and what each kind gives.
#include <gtest/gtest.h>

#include <cstdlib>

#include "battle/actor.h"
#include "battle/pickup.h"
#include "input/controller.h"
#include "test_world.h"

using test_world::fake_game_data;
using test_world::small_world;
using test_world::sound_events;

namespace {

// The n-th draw (1-based) after seeding.
int draw_after_seed(unsigned seed, int n)
{
    // Draws from the C library's rand(), whose sequence the world's generator repeats for the same
    // seed. Starting over from the seed each time makes draw n independent of earlier calls.
    srand(seed);
    int r = 0;
    for (int i = 0; i < n; i++)
        r = rand();
    return r;
}

// Puts a pickup in place without the random placement. The 5000 ticks are far more than the few
// updates these tests run, so it does not vanish by itself.
pickup &lay(small_world &world, int slot, int kind, float x, float y)
{
    pickup &p = world.pickups[slot];
    p.kind = kind;
    p.x = x;
    p.y = y;
    p.present = 1;
    p.timer = 5000;
    return p;
}

}  // namespace

TEST(Pickups, GameStartFillsTwoHundredSlotsKindByKindAllAway)
{
    // The counts add up to 200, as PICKUP_SLOTS must, and kind 0 gets no slot. Kinds fill the
    // slots in order: kind 1 takes slots 0 to 7, kind 2 slots 8 to 13.
    const int slots[PICKUP_KINDS] = {0, 8, 6, 4, 2, 1, 20, 20, 16, 10, 6, 3, 6, 46, 6, 46};
    const int sprites[PICKUP_KINDS] = {31, 32, 33, 34, 35, 36, 0, 1, 2, 3, 4, 5, 20, 21, 7, 8};
    for (int k = 0; k < PICKUP_KINDS; k++)
        EXPECT_EQ(pickup_slots_of_kind(k), slots[k]) << "kind " << k;

    small_world world(1, 64, 4, 4, PICKUP_SLOTS);
    world.place(0, 30, 30);
    create_pickups(&world.w);
    int slot = 0;
    for (int k = 0; k < PICKUP_KINDS; k++) {
        for (int i = 0; i < slots[k]; i++, slot++) {
            const pickup &p = world.pickups[slot];
            ASSERT_EQ(p.kind, k) << "slot " << slot;
            EXPECT_EQ(p.sprite, sprites[k]) << "slot " << slot;
            EXPECT_EQ(p.present, 0);
            // 5 to 5 + 32.767 seconds at 100 ticks per second.
            EXPECT_GE(p.timer, 500);
            // The longest delay is 100 * (5000 + 32767) / 1000 = 3776.7, cut to 3776.
            EXPECT_LE(p.timer, 3776);
        }
    }
    EXPECT_EQ(slot, PICKUP_SLOTS);
}

// The fixed part is 400 ms for each dead actor, but at least 5000: 30 dead give 12000, 64 give
// 25600. The random part is taken below eight times that, which for the bases here is above 32767
// and so never cuts it.
TEST(Pickups, AwayTimeGrowsWithTheDead)
{
    const struct {
        int actors, alive, rate, base_ms;
    } cases[] = {
        {65, 65, 100, 5000},   // nobody dead: 5 s at least
        {65, 55, 100, 5000},   // 10 dead: 4 s, raised to 5
        {65, 35, 100, 12000},  // 30 dead: 12 s
        {65, 35, 60, 12000},  {65, 1, 1000, 25600},
    };
    for (const auto &c : cases) {
        small_world world(c.actors, 64, 1, 1, 0, c.rate);
        world.w.alive_count = c.alive;
        for (unsigned seed : {3u, 4u}) {
            const int r = draw_after_seed(seed, 1) % 32768 % (8 * c.base_ms);  // values 0..32767
            world.seed(seed);
            EXPECT_EQ(pickup_delay(&world.w), c.rate * (c.base_ms + r) / 1000)
                << c.alive << " alive at " << c.rate;
        }
    }
}

TEST(Pickups, ShownOnFreeFloorForHalfTheDelayButAtLeast4000Ticks)
{
    small_world world(2, 128, 1, 1, 1, 100);
    // Actor 1 in the middle keeps the pickup at a distance: 2304 is 48 squared, so each spot must
    // lie 48 px or more away. At 100 ticks per second the longest delay is 3776 ticks, half of it
    // 1888, so the timer lands on 4000 each time.
    world.place(1, 64, 64);
    pickup &p = world.pickups[0];
    p.kind = 12;
    for (int i = 0; i < 20; i++) {
        show_pickup(&p, &world.w);
        ASSERT_EQ(p.present, 1);
        EXPECT_EQ(p.timer, 4000);
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        EXPECT_EQ(world.w.map->line[y][x], TERRAIN_FLOOR);
        EXPECT_GE((p.x - 64) * (p.x - 64) + (p.y - 64) * (p.y - 64), 2304.0f);
    }

    // At 1000 ticks per second half the delay can exceed 4000: the spot takes two draws,
    // the delay the third.
    world.w.tick_rate = 1000;
    // With actor 1 dead, nearness to it no longer refuses a spot, so the first spot tried is taken
    // and the delay is the third draw.
    world[1].health = 0;
    unsigned seed = 1;
    // One tick is now one millisecond. A third draw above 3000 brings (5000 + r) / 2 to 4000 or
    // more, so the lower limit does not replace the computed value.
    while (draw_after_seed(seed, 3) % 32768 <= 3000)
        seed++;
    const int r = draw_after_seed(seed, 3) % 32768;
    world.seed(seed);
    show_pickup(&p, &world.w);
    EXPECT_EQ(p.timer, (5000 + r) / 2);
}

TEST(Pickups, FailedPlacementKeepsTheLastSpotOrStaysAway)
{
    small_world world(1, 64, 1, 1, 2, 100);
    clear_to_color(world.w.map, TERRAIN_SOLID);  // nowhere to go
    world.place(0, 30, 30);
    world.pickups[0].kind = 14;
    world.pickups[1].kind = 14;
    world.seed(5);
    init_pickup(&world.pickups[0], &world.w);  // never placed
    // Laying the pickup and hiding it again gives it a last spot, (20, 24), which slot 0 lacks.
    // When both timers run out and no floor is found, this one returns there, while slot 0 stays
    // away for another delay.
    lay(world, 1, 14, 20, 24);
    hide_pickup(&world.pickups[1], &world.w);  // placed once, then away

    for (pickup &p : world.pickups)
        p.timer = 1;
    update_pickup(&world.pickups[0], &world.w);
    update_pickup(&world.pickups[1], &world.w);

    EXPECT_EQ(world.pickups[0].present, 0);
    EXPECT_GE(world.pickups[0].timer, 500) << "away for another delay";
    EXPECT_LE(world.pickups[0].timer, 3776);
    EXPECT_EQ(world.pickups[1].present, 1);
    EXPECT_EQ(world.pickups[1].x, 20.0f);
    EXPECT_EQ(world.pickups[1].y, 24.0f);
}

TEST(Pickups, TimerSwitchesBetweenAwayAndPresent)
{
    small_world world(1, 64, 1, 1, 1, 100);
    world.place(0, 8, 8);
    pickup &p = world.pickups[0];
    p.kind = 6;
    // Each update takes one tick off and the switch comes when the timer reaches 0, so 3 needs
    // three updates.
    p.timer = 3;
    update_pickup(&p, &world.w);
    update_pickup(&p, &world.w);
    EXPECT_EQ(p.present, 0);
    EXPECT_EQ(p.timer, 1);
    update_pickup(&p, &world.w);
    EXPECT_EQ(p.present, 1);
    EXPECT_EQ(p.timer, 4000);
    p.timer = 1;
    update_pickup(&p, &world.w);
    EXPECT_EQ(p.present, 0);
    EXPECT_GE(p.timer, 500);
}

TEST(Pickups, EachKindGivesUpToItsLimit)
{
    enum field { HEALTH, ARMOUR, AMMO };
    const struct {
        int kind;
        int owned;  // has_weapon of the weapon concerned (kinds 0-11)
        field what;
        int before, after, taken, sound;
        const char *why;
    } cases[] = {
        {12, 0, HEALTH, 99, 100, 1, 46, "health +25 stops at 100"},
        {12, 0, HEALTH, 100, 100, 0, 0, "full health leaves it lying"},
        {13, 0, HEALTH, 150, 151, 1, 47, "health +1 goes beyond 100"},
        {13, 0, HEALTH, 200, 200, 0, 0, "to 200 at most"},
        {14, 0, ARMOUR, 90, 100, 1, 43, "armour +25 stops at 100"},
        {14, 0, ARMOUR, 120, 120, 0, 0, "armour +25 needs armour below 100"},
        {15, 0, ARMOUR, 199, 200, 1, 48, "armour +1 up to 200"},
        {15, 0, ARMOUR, 200, 200, 0, 0, "armour +1 at 200"},
        {3, 0, AMMO, 0, 10, 1, 50, "a new weapon comes with its ammo per pickup"},
        {3, 0, AMMO, 45, 50, 1, 50, "a new weapon even when its ammunition is full"},
        {1, 1, AMMO, 99, 100, 1, 50, "an owned weapon gives a fifth, within the limit"},
        {5, 1, AMMO, 10, 13, 1, 50, "a fifth of 15"},
        {1, 1, AMMO, 100, 100, 0, 0, "owned with full ammunition stays lying"},
        {9, 0, AMMO, 0, 10, 1, 42, "ammunition for a weapon not owned"},
        {6, 1, AMMO, 190, 200, 1, 42, "ammunition up to the limit"},
        {11, 0, AMMO, 100, 100, 0, 0, "full ammunition"},
    };
    fake_game_data data;
    small_world world(2, 64, 1, 1, 1);
    sound_events sounds(world.w);
    world.place(0, 30, 30);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        actor &a = world.place(1, 32, 30);
        // Kinds 0 to 5 are weapons and 6 to 11 the ammunition for them, so kind 9 belongs to
        // weapon 3. For kinds 12 to 15 the result is no weapon number, but w is then not used as
        // an index.
        const int w = c.kind < 6 ? c.kind : c.kind - 6;
        int *value = c.what == HEALTH ? &a.health : c.what == ARMOUR ? &a.armour : &a.ammo[w];
        if (c.kind < 12)
            a.has_weapon[w] = c.owned;
        *value = c.before;
        lay(world, 0, c.kind, 32, 30);
        sounds.clear();

        EXPECT_EQ(apply_pickup(&a, 0, &world.w), c.taken);
        EXPECT_EQ(*value, c.after);
        if (c.kind < 6 && c.taken) {
            EXPECT_EQ(a.has_weapon[w], 1);
            EXPECT_EQ(a.weapon, c.owned ? 0 : w) << "a new weapon is selected at once";
        }
        if (c.kind >= 6 && c.kind < 12) {
            EXPECT_EQ(a.has_weapon[w], c.owned) << "ammunition gives no weapon";
        }
        if (c.taken) {
            ASSERT_EQ(sounds.plays().size(), 1u);
            EXPECT_EQ(sounds.plays()[0].object, c.sound);
            EXPECT_GE(sounds.plays()[0].frequency, 975);
            EXPECT_LE(sounds.plays()[0].frequency, 1024);
        } else {
            EXPECT_TRUE(sounds.plays().empty());
        }
    }
}

// The lowest slot in range blocks the others even when it gives nothing: with full health, slot 1
// stays and the nearer armour in slot 2 is not tried. Once slot 1 is taken at health 80, the next
// update reaches slot 2.
TEST(Pickups, OnlyTheLowestSlotInRangeIsConsidered)
{
    fake_game_data data;
    small_world world(1, 64, 1, 1, 4);
    sound_events sounds(world.w);
    actor &player = world.place(0, 30, 30);
    lay(world, 0, 13, 40, 30);  // exactly 10 px: out of reach
    lay(world, 1, 12, 33, 30);  // health +25, useless at full health
    lay(world, 2, 14, 31, 30);  // armour, closer but a higher slot
    const input_set none{};

    player.health = 100;
    actor_update(&player, &none, &world.w);
    EXPECT_EQ(player.armour, 0);
    EXPECT_EQ(world.pickups[1].present, 1);
    EXPECT_EQ(world.pickups[2].present, 1);
    EXPECT_TRUE(sounds.plays().empty());

    player.health = 80;
    actor_update(&player, &none, &world.w);
    EXPECT_EQ(player.health, 100);
    EXPECT_EQ(world.pickups[1].present, 0);
    EXPECT_GE(world.pickups[1].timer, 500) << "sent away";
    EXPECT_EQ(world.pickups[2].present, 1);
    EXPECT_EQ(sounds.count_of(46), 1);

    actor_update(&player, &none, &world.w);
    EXPECT_EQ(player.armour, 25);
    EXPECT_EQ(world.pickups[0].present, 1);
}
