// The shared actor update: turning, walking against terrain and each other, walk frames and
// footsteps, weapon switching and firing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>

#include "battle/actor.h"
#include "input/controller.h"
#include "test_world.h"

using test_world::fake_game_data;
using test_world::small_world;
using test_world::sound_events;

namespace {

// Builds the buttons held during one tick. The order of the list does not matter and a repeated
// entry changes nothing; an entry must be a valid index into held, as there is no check here.
input_set keys(std::initializer_list<int> held)
{
    // The empty braces zero the whole set, so a button left out of the list reads as released.
    input_set in{};
    for (int k : held)
        in.held[k] = 1;
    return in;
}

// Left unscoped so that the names convert to int and can stand directly in the lists given to
// keys().
enum {
    L = INPUT_LEFT,
    R = INPUT_RIGHT,
    U = INPUT_UP,
    D = INPUT_DOWN,
    SL = INPUT_STRAFE_LEFT,
    SR = INPUT_STRAFE_RIGHT,
    A = INPUT_BUTTON_A,
    B = INPUT_BUTTON_B
};

}  // namespace

TEST(ActorUpdate, TurnsWalksAndStrafes)
{
    // Each row is one actor_update from (128, 128). Headings run clockwise with 256 to a full
    // turn, so 64 is a quarter turn to the right. Up is negative y.
    const struct {
        int index;
        float angle;
        std::initializer_list<int> held;
        float dx, dy, angle_after;
        const char *what;
    } cases[] = {
        {0, 0, {}, 0, 0, 0, "nothing held"},
        {0, 0, {U}, 0, -1, 0, "forward is up at heading 0"},
        {0, 0, {U, D}, 0, 1, 0, "up and down walk backward"},
        {0, 0, {SR}, 1, 0, 0, "strafe right"},
        {0, 0, {SL, SR}, -1, 0, 0, "both strafe keys strafe left"},
        {0, 0, {U, SR}, 0.707f, -0.707f, 0, "diagonal: 0.707 along each"},
        {0, 64, {U}, 1, 0, 64, "heading 64 walks right"},
        {1, 0, {U}, 0, -0.8f, 0, "opponents walk at 0.8"},
        {1, 0, {U, SL}, -0.5656f, -0.5656f, 0, "and diagonally at 0.8 x 0.707"},
        {0, 10, {L, R}, 0, 0, 10, "left and right cancel"},
        {0, 255, {R}, 0, 0, 256, "the heading can hold 256"},
        {0, 256, {R}, 0, 0, 1, "and wraps past it"},
        {0, 0, {L}, 0, 0, 255, "left from 0"},
        {0, 64, {U, L}, 1, 0, 63, "the step uses the heading before the turn"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        small_world world(2);
        // Slot 0 is filled even when the row tests actor 1. In rows for actor 0 the next place()
        // moves it to (128, 128); otherwise it stays 68 pixels off on each axis, too far away to
        // touch.
        world.place(0, 60, 60);
        actor &a = world.place(c.index, 128, 128, c.angle);
        const input_set in = keys(c.held);
        actor_update(&a, &in, &world.w);
        EXPECT_NEAR(a.x - 128, c.dx, 1e-5);
        EXPECT_NEAR(a.y - 128, c.dy, 1e-5);
        // Exact comparison works because a turn adds or takes a whole 1: 255 becomes 256, 256
        // becomes 1, and 0 becomes 255.
        EXPECT_EQ(a.angle, c.angle_after);
        EXPECT_EQ(a.blocked, 0);
    }
}

TEST(ActorUpdate, ViewPositionIsTakenBeforeTheMove)
{
    small_world world(2);
    world.place(0, 128, 128);
    actor &a = world.place(1, 128, 108, 0);
    const input_set up = keys({U});
    actor_update(&a, &up, &world.w);
    EXPECT_NEAR(a.screen_x, 160.0f, 1e-4);
    // The opponent starts 20 pixels above the player and then steps up 0.8, to y 107.2. A position
    // taken after the move would give 111.2 here, not 112.
    EXPECT_NEAR(a.screen_y, 112.0f, 1e-4);
    EXPECT_NEAR(a.y, 107.2f, 1e-4);
}

TEST(ActorUpdate, SlidesAlongAWallItWalksInto)
{
    small_world world(1);
    // Heading 32 moves about 0.707 along each axis, so the first x step would reach 101.2, inside
    // the wall that starts at 101. Only that axis is refused.
    actor &a = world.place(0, 100.5f, 100, 32);  // up and to the right
    world.wall(101, 0, 120, 255);
    const input_set up = keys({U});
    for (int tick = 0; tick < 3; tick++) {
        actor_update(&a, &up, &world.w);
        EXPECT_EQ(a.blocked, 1);
    }
    // The refused x step must leave no trace, hence the exact comparison, while y goes on through
    // all three ticks to about 97.88.
    EXPECT_EQ(a.x, 100.5f);
    EXPECT_NEAR(a.y, 100 - 3 * 0.70710677f, 1e-4);
}

TEST(ActorUpdate, ActorsStopTenPixelsApartWithoutBeingBlocked)
{
    for (int other_health : {50, 0}) {
        SCOPED_TRACE(other_health);
        small_world world(2);
        // Walks right at 1 pixel a tick toward an actor 15 pixels away. Against a living one it
        // gets to 105, and the step to 106 is undone on every later tick; past a dead one all ten
        // steps count.
        actor &a = world.place(0, 100, 100, 64);
        world.place(1, 115, 100);
        world[1].health = other_health;
        const input_set up = keys({U});
        for (int tick = 0; tick < 10; tick++) {
            actor_update(&a, &up, &world.w);
            EXPECT_EQ(a.blocked, 0);
        }
        // 10 px is not touching; 9 px is, and that step is undone. The dead do not count.
        EXPECT_EQ(a.x, other_health > 0 ? 105.0f : 110.0f);
        EXPECT_EQ(find_touching_actor(&a, &world.w), -1);
    }
}

TEST(ActorUpdate, WalkFramesChangeEverySixteenTicksWithAlternatingFootsteps)
{
    const struct {
        float angle;
        bool wall;
        const char *what;
    } cases[] = {
        {64, false, "x steps only"},
        {0, false, "y steps only: the x-step rule, frames 1 and 2"},
        {32, false, "both axes"},
        {64, true, "against a wall: blocked, yet animating"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fake_game_data data;
        small_world world(1);
        sound_events sounds(world.w);
        actor &a = world.place(0, 128, 128, c.angle);
        if (c.wall)
            world.wall(129, 0, 255, 255);
        const input_set up = keys({U}), none{};
        // The frame expected at the end of each 16-tick cycle: three cycles walking, then two
        // standing still. Coming to rest (1 to 0) is still a change and so sounds the fourth
        // footstep; 0 to 0 is silent.
        const int frames[] = {1, 2, 1, 0, 0};
        const int pitches[] = {1050, 950, 1050, 950};
        for (int cycle = 0; cycle < 5; cycle++) {
            for (int tick = 1; tick <= 16; tick++) {
                actor_update(&a, cycle < 3 ? &up : &none, &world.w);
                if (cycle < 3) {
                    EXPECT_EQ(a.blocked, c.wall ? 1 : 0);
                }
                if (tick < 16) {
                    // Until the 16th tick the frame must still be the one the previous cycle ended
                    // on, which pins the change to that exact tick.
                    ASSERT_EQ(a.step_frame, cycle == 0 ? 0 : frames[cycle - 1]);
                }
            }
            EXPECT_EQ(a.step_frame, frames[cycle]) << "cycle " << cycle;
        }
        // Asserted rather than expected, because the loop below indexes four entries.
        ASSERT_EQ(sounds.plays().size(), 4u) << "no footstep once the frame stays 0";
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(sounds.plays()[i].object, OBJ_SND_FOOTSTEP);
            EXPECT_EQ(sounds.plays()[i].frequency, pitches[i]);
        }
    }
}

TEST(ActorUpdate, ButtonBSwitchesOncePerPress)
{
    fake_game_data data;
    small_world world(2);
    sound_events sounds(world.w);
    actor &a = world.place(0, 128, 128);
    a.has_weapon[2] = 1;
    a.ammo[2] = 10;
    a.has_weapon[4] = 1;  // owned but empty: skipped
    const input_set b = keys({B}), none{};

    for (int tick = 0; tick < 3; tick++)
        actor_update(&a, &b, &world.w);
    EXPECT_EQ(a.weapon, 2);
    EXPECT_EQ(sounds.count_of(OBJ_SND_WEAPON), 1);
    // One update with the button up is needed between presses; without it the next update would
    // count as the same hold and not switch.
    actor_update(&a, &none, &world.w);
    actor_update(&a, &b, &world.w);
    EXPECT_EQ(a.weapon, 0) << "round past the empty weapon 4";
    EXPECT_EQ(sounds.count_of(OBJ_SND_WEAPON), 2);

    // With weapon 2 gone and weapon 4 empty, only weapon 0 is left, so a fresh press finds nothing
    // to change to.
    a.has_weapon[2] = 0;
    actor_update(&a, &none, &world.w);
    actor_update(&a, &b, &world.w);
    EXPECT_EQ(a.weapon, 0);
    EXPECT_EQ(sounds.count_of(OBJ_SND_WEAPON), 2) << "no other usable weapon: no sound";

    actor &o = world.place(1, 200, 128);
    o.has_weapon[3] = 1;
    o.ammo[3] = 1;
    actor_update(&o, &b, &world.w);
    EXPECT_EQ(o.weapon, 3);
    EXPECT_EQ(sounds.count_of(OBJ_SND_WEAPON), 2) << "only the player hears its switch";
}

TEST(ActorUpdate, FiresFromWhereItStoodOncePerCooldown)
{
    fake_game_data data;
    small_world world(1, 256, 40);
    sound_events sounds(world.w);
    actor &a = world.place(0, 100, 100, 0);
    a.has_weapon[5] = 1;
    a.ammo[5] = 1;
    a.weapon = 5;
    const input_set fire_walk_turn = keys({A, U, R});
    actor_update(&a, &fire_walk_turn, &world.w);
    ASSERT_EQ(world.w.bullet_count, 1);
    EXPECT_NEAR(world.bullets[0].x, 100.0f, 1e-4);
    // The bullet starts 10 pixels ahead of y 100, where the actor stood. Fired after the step it
    // would start at 89, and after the turn its angle would be 1.
    EXPECT_NEAR(world.bullets[0].y, 90.0f, 1e-4);
    EXPECT_EQ(world.bullets[0].angle, 0.0f);
    EXPECT_EQ(a.angle, 1.0f);
    EXPECT_EQ(a.weapon, 0) << "out of rounds: the best usable weapon";
    EXPECT_EQ(sounds.count_of(OBJ_SND_FIRE + 5), 1);

    // Weapon 0 (0.24 s): shots on ticks 1, 25 and 49 of holding the button.
    world.w.bullet_count = 0;
    // Clears the wait left by the weapon 5 shot, so that the first tick of the loop can fire.
    a.fire_cooldown = 0;
    const input_set fire = keys({A});
    for (int tick = 1; tick <= 49; tick++) {
        actor_update(&a, &fire, &world.w);
        // Checked one tick early so that the third shot is shown to come on tick 49 and no sooner:
        // 1 + 24 + 24.
        if (tick == 48) {
            EXPECT_EQ(world.w.bullet_count, 2);
        }
    }
    EXPECT_EQ(world.w.bullet_count, 3);
    EXPECT_EQ(a.ammo[0], 47);
    EXPECT_EQ(sounds.count_of(OBJ_SND_FIRE), 3);
}

TEST(ActorUpdate, DoubleShotNeedsTwoRoundsAndTwoFreeSlots)
{
    fake_game_data data;
    // The last argument is the room for bullets: with 3 slots, a count of 2 leaves one free.
    small_world world(1, 256, 3);
    sound_events sounds(world.w);
    actor &a = world.place(0, 128, 128, 100);
    a.has_weapon[1] = 1;
    a.ammo[1] = 5;
    a.weapon = 1;
    const input_set fire = keys({A});

    world.w.bullet_count = 2;  // one free slot: no shot, nothing used
    actor_update(&a, &fire, &world.w);
    EXPECT_EQ(world.w.bullet_count, 2);
    EXPECT_EQ(a.ammo[1], 5);
    // A refused shot must not start the cooldown, or the update after the slots are freed could
    // not fire.
    EXPECT_EQ(a.fire_cooldown, 0);
    EXPECT_TRUE(sounds.plays().empty());

    world.w.bullet_count = 0;
    srand(21);
    // Draws the expected random numbers ahead of time, in the order the bullets use them. Seeding
    // the world with the same 21 afterwards makes the update draw them again.
    const int r1 = rand() % 200, r2 = rand() % 200;
    world.seed(21);
    actor_update(&a, &fire, &world.w);
    ASSERT_EQ(world.w.bullet_count, 2);
    // The pair is centred 0.75 to either side of heading 100. The spread term runs from -4 to
    // 3.96: a draw of 0 gives -4, and 100 gives 0.
    EXPECT_NEAR(world.bullets[0].angle, 99.25 + (r1 * 0.01 - 1) * 4, 1e-4);
    EXPECT_NEAR(world.bullets[1].angle, 100.75 + (r2 * 0.01 - 1) * 4, 1e-4);
    EXPECT_EQ(a.angle, 100.0f);
    EXPECT_EQ(a.ammo[1], 3);
    EXPECT_EQ(a.fire_cooldown, 50);
    EXPECT_EQ(sounds.count_of(OBJ_SND_FIRE + 1), 1);
}

TEST(ActorUpdate, RunningDrySelectsTheBestUsableWeapon)
{
    const struct {
        int weapon, rounds;
        int bullets, weapon_after;
        const char *what;
    } cases[] = {
        {1, 1, 1, 2, "one cartridge of weapon 1 is a single shot"},
        {3, 1, 1, 5, "the last grenade picks weapon 5 over 0 and 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        small_world world(1, 256, 4);
        actor &a = world.place(0, 128, 128);
        a.has_weapon[c.weapon] = 1;
        a.ammo[c.weapon] = c.rounds;
        a.weapon = c.weapon;
        a.has_weapon[2] = 1;
        a.ammo[2] = 9;
        // Weapon 4 would win over 2 if ownership alone counted, so the first row also shows that a
        // weapon without rounds is passed over.
        a.has_weapon[4] = 1;  // owned, no rounds
        // Only the second row owns weapon 5. In the first, weapon 2 is then the best one that
        // still has rounds.
        if (c.weapon == 3) {
            a.has_weapon[5] = 1;
            a.ammo[5] = 4;
        }
        const input_set fire = keys({A});
        actor_update(&a, &fire, &world.w);
        EXPECT_EQ(world.w.bullet_count, c.bullets);
        EXPECT_EQ(world.bullets[0].kind, c.weapon);
        EXPECT_EQ(a.ammo[c.weapon], 0);
        EXPECT_EQ(a.weapon, c.weapon_after);
    }
}
