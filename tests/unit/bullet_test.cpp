// Weapons and bullets: the muzzle and spread, flight, the ways a shot ends, explosions,
// the damage model with armour, and kill booking with the end of the game.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "battle/bullet.h"
#include "battle/damage.h"
#include "world/weapons.h"
#include "test_world.h"

using test_world::fake_game_data;
using test_world::small_world;
using test_world::sound_events;

namespace {

// A seed whose first rand() satisfies the predicate.
template <typename Pred> unsigned seed_where(Pred pred)
{
    // The search has no upper bound, so a predicate that no first draw satisfies would loop
    // forever. The seed found here through srand() and rand() is handed to a world's own
    // generator, which only works because both give the same draws for the same seed.
    for (unsigned s = 1;; s++) {
        srand(s);
        if (pred(rand()))
            return s;
    }
}

// A bullet of `kind` by `owner` flying from (x, y) along `angle`, without spread.
bullet shot(world *w, int kind, int owner, float x, float y, float angle)
{
    // spawn_bullet fills in the kind's numbers but also sets the muzzle position and a spread
    // heading, so the position and angle must be overwritten after it, not before. The spread's
    // draw is still taken from the world's generator.
    bullet b;
    spawn_bullet(&b, kind, w, owner);
    b.x = x;
    b.y = y;
    b.angle = angle;
    return b;
}

// A bare blast for calling damage_actor directly. Its kind stays at the -1 of a cleared slot, and
// a radius of 0 stands for a plain hit whose damage does not fall with distance.
bullet blast_at(int damage, int radius, float x, float y)
{
    bullet b;
    clear_bullet(&b);
    b.damage = damage;
    b.blast_radius = radius;
    b.x = x;
    b.y = y;
    b.owner = 1;
    return b;
}

}  // namespace

TEST(WeaponTable, CooldownsAndLivesInWholeTicks)
{
    // Durations are cut down to whole ticks, not rounded: 0.08 s at 60 ticks a second is 4.8 and
    // gives 4, and 0.5 s at 25 is 12.5 and gives 12. A life of -1 is no duration and stays -1 at
    // each rate.
    const struct {
        int rate;
        int cooldown[WEAPON_COUNT];
        int life[WEAPON_COUNT];
    } cases[] = {
        // 0.24 s and 0.08 s at 100 ticks: single precision gives 24 and 8, not 23 and 7.
        {100, {24, 50, 8, 70, 70, 100}, {-1, -1, -1, 200, -1, 50}},
        {60, {14, 30, 4, 42, 42, 60}, {-1, -1, -1, 120, -1, 30}},
        {25, {6, 12, 2, 17, 17, 25}, {-1, -1, -1, 50, -1, 12}},
    };
    for (const auto &c : cases) {
        for (int k = 0; k < WEAPON_COUNT; k++) {
            EXPECT_EQ(weapon_cooldown_ticks(k, c.rate), c.cooldown[k]) << c.rate << " kind " << k;
            EXPECT_EQ(weapon_life(k, c.rate), c.life[k]) << c.rate << " kind " << k;
        }
    }
}

TEST(Bullet, ClearedSlotHoldsNoShot)
{
    // The fields get a value that a cleared slot never holds, so one that clear_bullet left alone
    // would show. The sums below rely on this too: a single field still at 5 makes its sum 5
    // instead of 0.
    bullet b;
    b.x = b.y = b.angle = b.speed = b.speed_factor = 5;
    b.sprite = b.kind = b.life = b.damage = b.blast_radius = b.owner = 5;
    clear_bullet(&b);
    EXPECT_EQ(b.kind, -1);
    EXPECT_EQ(b.owner, -1);
    EXPECT_EQ(b.life, -1);
    EXPECT_EQ(b.sprite, -1);
    EXPECT_EQ(b.x + b.y + b.angle + b.speed + b.speed_factor, 0.0f);
    EXPECT_EQ(b.damage + b.blast_radius, 0);
}

TEST(Bullet, SpawnsTenPixelsAheadWithTheKindsNumbersAndSpread)
{
    small_world world(3);
    world.place(0, 50, 50);
    world.place(2, 100, 100, 64.5f);  // facing right; the muzzle uses the whole units
    const float speed[] = {3.0f, 4.0f, 4.0f, 1.8f, 1.8f, 7.5f};
    const float factor[] = {1.0f, 1.0f, 1.0f, 0.975f, 1.0f, 1.0f};
    const int damage[] = {8, 16, 8, 60, 75, 100};
    const int radius[] = {0, 0, 0, 40, 50, 0};
    const int life[] = {-1, -1, -1, 200, -1, 50};
    const float spread[] = {2, 4, 1, 8, 2, 0};
    for (int k = 0; k < WEAPON_COUNT; k++) {
        SCOPED_TRACE(k);
        srand(77 + k);
        // The draw the spawn is expected to make, taken beforehand from the C library's stream
        // with the seed that the world gets on the next line.
        const int r = rand() % 200;
        world.seed(77 + k);
        bullet b;
        spawn_bullet(&b, k, &world.w, 2);
        // Read straight after the spawn to show how many draws it used: for kind 5 this must still
        // be the first number of the seed's sequence.
        const int next = battle_rng_next(&world.w.rng);
        EXPECT_EQ(b.owner, 2);
        EXPECT_EQ(b.kind, k);
        EXPECT_EQ(b.sprite, 10 + k);
        // The heading of 64 points exactly right, so the muzzle is at (110, 100). Using the full
        // 64.5 would put y about 0.12 lower on the screen, well outside the tolerance.
        EXPECT_NEAR(b.x, 110.0f, 1e-4);
        EXPECT_NEAR(b.y, 100.0f, 1e-4);
        EXPECT_EQ(b.speed, speed[k]);
        EXPECT_EQ(b.speed_factor, factor[k]);
        EXPECT_EQ(b.damage, damage[k]);
        EXPECT_EQ(b.blast_radius, radius[k]);
        EXPECT_EQ(b.life, life[k]);
        if (k == 5) {
            EXPECT_EQ(b.angle, 64.5f);
            srand(77 + k);
            EXPECT_EQ(next, rand()) << "kind 5 draws no spread";
        } else {
            // The draw of 0 to 199 becomes a factor from -1 to 0.99 of the kind's spread. For kind
            // 3 with its spread of 8, a draw of 150 gives 0.5 * 8, turning the shot by 4 units to
            // 68.5.
            EXPECT_NEAR(b.angle, 64.5f + (r * 0.01 - 1) * spread[k], 1e-4);
        }
    }
}

TEST(Bullet, SpreadWrapsTheHeadingIntoRange)
{
    small_world world(1);
    actor &player = world.place(0, 100, 100, 0);
    bullet b;

    // A draw below 100 turns the shot to the left of heading 0: 50 gives -4, which must come out
    // as 252 and not as a negative angle.
    world.seed(seed_where([](int r) { return r % 200 < 100; }));
    spawn_bullet(&b, 3, &world.w, 0);
    EXPECT_GT(b.angle, 248.0f);
    EXPECT_LT(b.angle, 256.0f);

    player.angle = 256;
    // The same on the other side: from 256 a draw of 150 gives 260, which must come out as 4.
    world.seed(seed_where([](int r) { return r % 200 > 100; }));
    spawn_bullet(&b, 3, &world.w, 0);
    EXPECT_GT(b.angle, 0.0f);
    EXPECT_LT(b.angle, 8.0f);

    // A draw of exactly 100 makes the spread 0, so the bullet keeps the player's 256. Only
    // headings beyond 256 are brought back into range.
    world.seed(seed_where([](int r) { return r % 200 == 100; }));
    spawn_bullet(&b, 3, &world.w, 0);
    EXPECT_EQ(b.angle, 256.0f) << "256 itself stays";
}

TEST(Bullet, FliesAlongItsHeadingAndSlowsByItsFactor)
{
    small_world world(1);
    world.place(0, 20, 20);
    bullet plain = shot(&world.w, 0, 0, 50, 100, 64);
    bullet grenade = shot(&world.w, 3, 0, 50, 150, 128);
    for (int tick = 0; tick < 2; tick++) {
        ASSERT_EQ(update_bullet(&plain, &world.w), 0);
        ASSERT_EQ(update_bullet(&grenade, &world.w), 0);
    }
    EXPECT_NEAR(plain.x, 56.0f, 1e-4);
    EXPECT_NEAR(plain.y, 100.0f, 1e-4);
    // The bullet moves before it slows, so the first step is the full 1.8 px and the second 1.755
    // px, while the speed has already been reduced twice.
    EXPECT_NEAR(grenade.y, 150.0f + 1.8f + 1.8f * 0.975f, 1e-4);
    EXPECT_NEAR(grenade.speed, 1.8f * 0.975f * 0.975f, 1e-6);
    EXPECT_EQ(grenade.life, 198);
}

TEST(Bullet, PlainShotEndsOffTheMapOrOnTerrain)
{
    small_world world(1);
    world.place(0, 200, 200);
    world.wall(120, 0, 130, 60);
    world.w.map->line[100][0] = TERRAIN_FLOOR;  // a gap in the edge ring at row 100
    // A kind 0 shot moves 3 px and is then tested where it lands. From x 118 it reaches 121,
    // inside the wall that starts at 120; from 110 it reaches only 113. From 1.5 it reaches -1.5,
    // which truncates to column -1 and is off the map, unlike -0.5.
    const struct {
        float x, y, angle;
        int finished;
        const char *what;
    } cases[] = {
        {118, 50, 64, 1, "into the wall"},
        {110, 50, 64, 0, "short of the wall"},
        {1.5f, 100, 192, 1, "off the left edge"},
        {2.5f, 100, 192, 0, "x -0.5 truncates to column 0, which is floor here"},
        {50, 254, 128, 1, "off the bottom"},
    };
    for (const auto &c : cases) {
        bullet b = shot(&world.w, 0, 0, c.x, c.y, c.angle);
        EXPECT_EQ(update_bullet(&b, &world.w), c.finished) << c.what;
    }
}

TEST(Bullet, DirectHitDamagesTheLowestLivingActorInRange)
{
    small_world world(5);
    world.place(0, 200, 200);
    world.place(1, 101, 100);
    world.place(2, 104, 100);
    world.place(3, 103, 104);
    world.place(4, 30, 30);
    world[1].health = 0;  // dead: passed through

    bullet b = shot(&world.w, 1, 4, 96, 100, 64);  // to (100, 100)
    // Asked before the bullet moves: from (96, 100) actor 2 is exactly 8 px away and actor 3 just
    // over 8. Actor 1 is only 5 px away, but dead.
    EXPECT_EQ(find_hit_actor(&b, &world.w), -1) << "exactly 8 px away is out of range";
    EXPECT_EQ(update_bullet(&b, &world.w), 1);
    // After the 4 px step actor 2 is 4 px away and actor 3 is 5 px away. Both are in range, yet
    // only one takes the 16 damage: a direct hit never hurts two actors.
    EXPECT_EQ(world[2].health, 34);
    EXPECT_EQ(world[3].health, 50);
    EXPECT_EQ(world[1].health, 0);

    // The shooter itself can be hit.
    bullet own = shot(&world.w, 0, 4, 30, 36, 0);
    // The shot goes up from y 36 to 33, 3 px from its own shooter, and takes the usual 8 from the
    // 50 health.
    EXPECT_EQ(update_bullet(&own, &world.w), 1);
    EXPECT_EQ(world[4].health, 42);
}

TEST(Bullet, GrenadeExplodesOnItsTwoRthUpdateAboutSeventyPixelsOut)
{
    fake_game_data data;
    small_world world(2, 256, 4, 4, 0, 100);
    sound_events sounds(world.w);
    world.place(0, 20, 240);
    world.place(1, 128, 200, 0);
    bullet b;
    spawn_bullet(&b, 3, &world.w, 1);
    // Set after the spawn to remove the spread while keeping the muzzle at (128, 190), so the
    // whole flight is straight up.
    b.angle = 0;
    for (int tick = 1; tick < 200; tick++)
        ASSERT_EQ(update_bullet(&b, &world.w), 0) << tick;
    EXPECT_EQ(sounds.plays().size(), 0u);
    EXPECT_EQ(update_bullet(&b, &world.w), 1);
    // 1.8 (1 - 0.975^200) / 0.025 past the muzzle at y 190.
    EXPECT_NEAR(190.0f - b.y, 1.8 * (1 - std::pow(0.975, 200)) / 0.025, 1e-2);
    EXPECT_EQ(world.w.effect_count, 1);
    EXPECT_EQ(world.w.effects[0].particles[0].x, 128.0f);
    // The burst starts from the bullet's position cut to whole pixels: the flight of about 71.5 px
    // ends near y 118.5, and the particles start at 118.
    EXPECT_EQ(world.w.effects[0].particles[0].y, static_cast<float>(static_cast<int>(b.y)));
    EXPECT_EQ(sounds.count_of(OBJ_SND_EXPLOSION), 1);
    EXPECT_EQ(world[1].health, 50) << "72 px from the shooter is beyond the 40 px blast";
}

TEST(Bullet, FastShotLivesHalfASecondAndBurstsWithoutExploding)
{
    fake_game_data data;
    // The last argument is the tick rate: at 20 ticks a second half a second is 10 updates, so the
    // shot flies 10 * 7.5 = 75 px from its muzzle at x 50.
    small_world world(3, 256, 4, 4, 0, 20);
    sound_events sounds(world.w);
    world.place(0, 20, 20);
    world.place(1, 40, 128, 64);
    world.place(2, 125, 140);  // 12 px beside the line of flight
    bullet b;
    // Kind 5 has no spread, so the heading needs no correction after the spawn and the end point
    // can be checked exactly.
    spawn_bullet(&b, 5, &world.w, 1);
    for (int tick = 1; tick < 10; tick++)
        ASSERT_EQ(update_bullet(&b, &world.w), 0) << tick;
    EXPECT_EQ(update_bullet(&b, &world.w), 1);
    EXPECT_NEAR(b.x, 50.0f + 75.0f, 1e-3);
    EXPECT_EQ(world.w.effect_count, 1);
    EXPECT_EQ(world.w.effects[0].particles[0].x, 125.0f);
    EXPECT_EQ(sounds.plays().size(), 0u);
    EXPECT_EQ(world[2].health, 50);
}

TEST(Bullet, ExplosivesMeetingAnActorHurtOnlyByTheirBlast)
{
    fake_game_data data;
    small_world world(3, 256, 4, 4);
    world.place(0, 30, 30);
    world.place(1, 106, 100);
    world.place(2, 60, 200);
    // Enough health to survive the blast and a direct hit together, so that damage counted twice
    // would show as 56 instead of being hidden by a death.
    world[1].health = 200;
    bullet b = shot(&world.w, 4, 2, 100, 100, 64);  // to 101.8: 4.2 px from actor 1
    EXPECT_EQ(update_bullet(&b, &world.w), 1);
    EXPECT_EQ(world[1].health, 131) << "75 (50 - 4.2) / 50 = 68.7, no direct 75 on top";
}

TEST(Bullet, RocketAtAnAdjacentWallHurtsItsShooterAndPlaysWhereTheViewShowsIt)
{
    fake_game_data data;
    small_world world(4, 256, 4, 1);
    sound_events sounds(world.w);
    world.place(0, 100, 100, 64);  // the view turns: world +y is to the player's right
    world.place(1, 100, 130, 128);
    world.place(2, 150, 190);  // beyond 50 px of the blast
    world.place(3, 90, 140);
    world[1].health = 100;
    world[3].health = 0;  // dead: untouched, not killed again
    world.wall(0, 141, 255, 160);
    bullet b;
    spawn_bullet(&b, 4, &world.w, 1);
    b.angle = 128;  // down, from (100, 140) to (100, 141.8): into the wall at once

    EXPECT_EQ(update_bullet(&b, &world.w), 1);
    // Shooter 11.8 px from the blast: 75 (50 - 11.8) / 50 = 57.3.
    EXPECT_EQ(world[1].health, 42);
    EXPECT_EQ(world[2].health, 50);
    EXPECT_EQ(world[3].health, 0);
    // Actor 3's health was set to 0 by hand, without booking a death, so it is still in the count.
    // The blast reaching it must not lower the count either.
    EXPECT_EQ(world.w.alive_count, 4);
    // The player at 41.8 px takes a quarter of 75 * 8.2 / 50 = 12.3: 3.075.
    EXPECT_EQ(world[0].health, 46);
    EXPECT_EQ(world.w.effect_count, 1) << "the rocket's own burst";
    // Heard from 41 px to the right on screen: pan 127 + 41, volume 256 - 1681 / 256.
    ASSERT_EQ(sounds.plays().size(), 1u);
    EXPECT_EQ(sounds.plays()[0].object, OBJ_SND_EXPLOSION);
    EXPECT_EQ(sounds.plays()[0].pan, 168);
    EXPECT_EQ(sounds.plays()[0].volume, 250);
    EXPECT_GE(sounds.plays()[0].frequency, 950);
    EXPECT_LE(sounds.plays()[0].frequency, 1049);

    // With the effect table full the next explosion still hurts and is heard.
    bullet again;
    spawn_bullet(&again, 4, &world.w, 1);
    again.angle = 128;
    EXPECT_EQ(update_bullet(&again, &world.w), 1);
    EXPECT_EQ(world.w.effect_count, 1);
    EXPECT_EQ(world[1].health, 0) << "42 - 57.3: dead by its own hand";
    EXPECT_EQ(world[1].kills, 0);
    // Killing oneself lowers the count like any other opponent's death, from 4 to 3, though it
    // earns no kill.
    EXPECT_EQ(world.w.alive_count, 3);
    EXPECT_EQ(sounds.count_of(OBJ_SND_EXPLOSION), 2) << "the blast, but no death sound";
}

TEST(Damage, ArmourShareReserveAndTruncation)
{
    // Armour soaks damage * armour / 100 and health takes the rest. With armour 10 and damage 16
    // the share of 1.6 is raised to 5, leaving 11 for health: 50 becomes 39 and armour 5. When
    // health is used up, the armour left becomes the new health, and the actor dies only if there
    // is none.
    const struct {
        int index, health, armour, damage;
        int health_after, armour_after, killed;
        const char *what;
    } cases[] = {
        {1, 50, 0, 16, 34, 0, 0, "the least share of 5 is limited to no armour"},
        {0, 50, 0, 16, 46, 0, 0, "the player takes a quarter: 4, below 5 so no armour floor"},
        {1, 10, 30, 60, 12, 0, 0, "armour 30 soaks 18; the 12 left become the health"},
        {1, 50, 10, 16, 39, 5, 0, "a share of 1.6 is raised to 5"},
        {1, 50, 150, 60, 50, 90, 0, "the share counts at most 100 armour"},
        {1, 10, 50, 19, 40, 0, 0, "0.5 health left is 0, so the 40.5 armour takes over"},
        {0, 10, 0, 38, 0, 0, 1, "9.5 against 10 leaves 0.5: dead"},
        {1, 8, 0, 8, 0, 0, 1, "exactly used up"},
    };
    for (const auto &c : cases) {
        actor a{};
        a.index = c.index;
        a.health = c.health;
        a.armour = c.armour;
        bullet b = blast_at(c.damage, 0, 0, 0);
        // damage_actor only reports the death through its result. It is given no world, so kills,
        // the living count and the end of the game are booked by its caller.
        EXPECT_EQ(damage_actor(&a, &b), c.killed) << c.what;
        EXPECT_EQ(a.health, c.health_after) << c.what;
        EXPECT_EQ(a.armour, c.armour_after) << c.what;
    }
}

TEST(Damage, BlastFallsLinearlyToNothingAtItsRadius)
{
    // The damage is 75 * (50 - distance) / 50, and the health left is cut to a whole number: at 25
    // px, 200 - 37.5 = 162.5 becomes 162. The player's quarter applies to the blast as well, so 75
    // in full becomes 18.75.
    const struct {
        int index;
        float distance;
        int health_after;
    } cases[] = {
        {1, 0, 125},   // 75 in full
        {1, 25, 162},  // 37.5
        {1, 40, 185},  // 15
        {1, 50, 200},  // at the radius: nothing
        {1, 60, 200},  // beyond: untouched
        {0, 0, 181},   // the player: 18.75
    };
    for (const auto &c : cases) {
        actor a{};
        a.index = c.index;
        a.x = 300;
        a.y = 300 + c.distance;
        a.health = 200;
        bullet b = blast_at(75, 50, 300, 300);
        EXPECT_EQ(damage_actor(&a, &b), 0);
        EXPECT_EQ(a.health, c.health_after) << c.index << " at " << c.distance;
    }
}

TEST(Kills, BookingCountsBurstsAndEndsTheGame)
{
    fake_game_data data(4, 4);
    small_world world(3, 256, 8, 8);
    sound_events sounds(world.w);
    world.place(0, 100, 100);
    world.place(1, 100, 60);
    world.place(2, 200, 100);

    // The player's fast shot kills opponent 1: a kill, a death burst and its sound.
    world[1].screen_x = 160;
    world[1].screen_y = 92;
    // One step of 7.5 px takes the shot from y 66 to 58.5, within 1.5 px of opponent 1, whose 50
    // health is less than the 100 damage.
    bullet b = shot(&world.w, 5, 0, 100, 66, 0);
    EXPECT_EQ(update_bullet(&b, &world.w), 1);
    EXPECT_EQ(world[1].health, 0);
    EXPECT_EQ(world[0].kills, 1);
    EXPECT_EQ(world.w.alive_count, 2);
    EXPECT_EQ(world.w.game_over, 0);
    ASSERT_EQ(world.w.effect_count, 2);  // the death burst, then the shot's own
    EXPECT_EQ(world.w.effects[0].count, 16);
    EXPECT_EQ(world.w.effects[0].particles[0].x, 100.0f);
    EXPECT_EQ(world.w.effects[0].particles[0].y, 60.0f);
    ASSERT_EQ(sounds.count_of(OBJ_SND_EXPLOSION), 1);
    // The opponent died 40 px from the player, and the volume falls by the squared distance over
    // 256 in whole numbers: 1600 / 256 is 6, giving 250.
    EXPECT_EQ(sounds.plays()[0].volume, 256 - 1600 / 256);

    // Opponent 2 kills the player: lost.
    world[0].health = 20;
    // The player takes only a quarter of the 100 damage, so this hit does 25: enough for the 20
    // health set above, but not for the 50 it started with.
    bullet at_player = shot(&world.w, 5, 2, 106, 100, 192);
    EXPECT_EQ(update_bullet(&at_player, &world.w), 1);
    EXPECT_EQ(world[0].health, 0);
    EXPECT_EQ(world[2].kills, 1);
    EXPECT_EQ(world.w.game_over, 1);
    EXPECT_EQ(world.w.alive_count, 2) << "the player's death does not lower the count";

    // The last opponent blows itself up with the effect table full: no burst, no death
    // sound, no kill for itself, and the lost game turns into a won one.
    world.w.effect_count = world.w.effect_capacity;
    const size_t heard = sounds.plays().size();
    // The rocket moves to y 105.8 and explodes 5.8 px from its shooter, doing 75 * 44.2 / 50 =
    // 66.3 damage against 50 health.
    bullet own = shot(&world.w, 4, 2, 200, 104, 128);
    EXPECT_EQ(update_bullet(&own, &world.w), 1);
    EXPECT_EQ(world[2].health, 0);
    EXPECT_EQ(world[2].kills, 1);
    EXPECT_EQ(world.w.alive_count, 1);
    // The game is won when the count comes down to 1, whether or not the player still lives: the
    // player's own death never lowered it, so 1 means that no opponent is left.
    EXPECT_EQ(world.w.game_over, 2);
    EXPECT_EQ(sounds.plays().size(), heard + 1) << "the blast only";
}
