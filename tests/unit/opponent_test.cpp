// Opponent decisions: chase, keep-away, sight, firing, heading dead zones and goal choice.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "battle/opponent.h"
#include "core/angles.h"
#include "core/settings.h"
#include "core/battle_rng.h"
#include "core/input_set.h"
#include "world/world.h"

namespace {

constexpr float OX = 256.0f, OY = 256.0f;  // where the opponent stands

// A floor-only map with one opponent (actor 1) and the player (actor 0).
struct small_battle {
    // The battle owns this bitmap, and w points at it and at the arrays below. Keep a battle where
    // it was built: a copy would still point into the first, and both destructors would destroy
    // the same map.
    BITMAP *map;
    actor actors[2];
    pickup pickups[4];
    bullet bullets[20];
    effect effects[4];
    float camera[2];
    world w;

    // At 100 ticks per second the timers in the tests read as hundredths of a second: 400 ticks
    // are a new goal's 4 s and 800 a chase's 8 s. The arrays and w are zeroed before their fields
    // are set, since a later clear would wipe the pointers and counts.
    explicit small_battle(int size = 512)
    {
        settings.logic_framerate = 100;
        build_angle_tables();
        map = create_bitmap_ex(8, size, size);
        clear_to_color(map, TERRAIN_FLOOR);
        std::memset(actors, 0, sizeof actors);
        std::memset(pickups, 0, sizeof pickups);
        std::memset(bullets, 0, sizeof bullets);
        std::memset(effects, 0, sizeof effects);
        std::memset(&w, 0, sizeof w);
        for (int i = 0; i < 2; i++) {
            actors[i].index = i;
            actors[i].health = 50;
            actors[i].has_weapon[0] = 1;
            actors[i].ammo[0] = 50;
            actors[i].sprite_base = i ? 16 : 22;
            actors[i].step_pitch = 1;
        }
        actors[1].x = OX;
        actors[1].y = OY;
        for (pickup &p : pickups)
            p.sprite = -1;
        w.map = map;
        w.tick_rate = 100;
        w.actors = actors;
        w.pickups = pickups;
        w.bullets = bullets;
        w.effects = effects;
        w.camera = camera;
        w.floor_value = TERRAIN_FLOOR;
        w.view_w = VIEW_W;
        w.view_h = VIEW_H;
        w.actor_count = 2;
        w.alive_count = 2;
        w.pickup_count = 4;
        w.bullet_capacity = 20;
        w.effect_capacity = 4;
    }
    ~small_battle() { destroy_bitmap(map); }

    actor &opp() { return actors[1]; }
    actor &player() { return actors[0]; }
    // Offsets count from the opponent, with negative dy upwards. The player may land outside the
    // map: dy 300 gives y = 556 on a 512 px map, which simply puts the player out of range.
    void place_player(float dx, float dy)
    {
        player().x = OX + dx;
        player().y = OY + dy;
        camera[0] = player().x;
        camera[1] = player().y;
    }
    input_set decide()
    {
        input_set in;
        std::memset(&in, 0x55, sizeof in);  // the decision must clear every flag itself
        decide_opponent(&opp(), &w, &player(), &w.rng, &in);
        return in;
    }
};

enum : unsigned {
    L = 1u << INPUT_LEFT,
    R = 1u << INPUT_RIGHT,
    UP = 1u << INPUT_UP,
    DOWN = 1u << INPUT_DOWN,
    SL = 1u << INPUT_STRAFE_LEFT,
    SR = 1u << INPUT_STRAFE_RIGHT,
    FIRE = 1u << INPUT_BUTTON_A,
    SWITCH = 1u << INPUT_BUTTON_B,
};

// A nonzero value counts as held, so a flag that the decision failed to clear from the 0x55 fill
// shows up here as an extra input.
unsigned mask(const input_set &in)
{
    unsigned m = 0;
    for (int i = 0; i < INPUT_COUNT; i++)
        if (in.held[i])
            m |= 1u << i;
    return m;
}

std::string flags(unsigned m)
{
    static const char *names[] = {"Left", "Right", "Up", "Down", "StrafeL", "StrafeR", "A", "B"};
    std::string s;
    for (int i = 0; i < INPUT_COUNT; i++)
        if (m & (1u << i))
            s += std::string(names[i]) + " ";
    return s.empty() ? "none" : s;
}

constexpr float KEEP = -9999;  // goal offset: the goal is (0, 0)
constexpr unsigned ANY = ~0u;  // held flags not checked

struct situation {
    const char *name;
    float player_dx, player_dy;
    int player_health;
    int chasing, goal_timer;
    float goal_dx, goal_dy;  // relative to the opponent; KEEP: goal (0, 0)
    float angle;
    int weapon;
    int blocked;
    // expected
    int chasing_after;
    // Tells which path the decision took, with this tick already taken off: 799 is a chase just
    // begun (8 s), 399 a new goal (4 s), while 299 and 499 are the row's own 300 and 500 counted
    // down by one.
    int timer_after;
    bool goal_is_player;  // the goal is the player's exact position after the tick
    unsigned held;
};

// The player straight up from the opponent gives a wanted heading of exactly 0, so the
// heading error is the opponent's angle (minus 256 above 128).
const situation situations[] = {
    // name  player dx, dy, health | chasing, timer, goal dx, dy, angle, weapon, blocked | chasing,
    // timer, goal is player, held
    {"new opponent chases on its first tick", 0, -120, 50, 0, 0, KEEP, KEEP, 0, 0, 0, 1, 799, true,
     UP | FIRE},
    {"young goal: player at 100 px waits", 0, -100, 50, 0, 300, 50, 0, 0, 0, 0, 0, 299, false, R},
    {"goal 2 s old: player at 100 px chased", 0, -100, 50, 0, 200, 50, 0, 0, 0, 0, 1, 799, true,
     UP | FIRE},
    {"young goal: player below 96 px chased", 0, -95, 50, 0, 300, 50, 0, 0, 0, 0, 1, 799, true,
     FIRE},
    {"young goal: player at exactly 96 px waits", 0, -96, 50, 0, 300, 50, 0, 0, 0, 0, 0, 299, false,
     R},
    {"chase start inside 96 px backs off below 68 px", 0, -60, 50, 0, 300, 50, 0, 0, 0, 0, 1, 799,
     true, DOWN | FIRE},
    {"chase goes on: circles inside 80 px", 0, -70, 50, 1, 500, 0, -70, 10, 0, 0, 1, 499, true,
     L | SR},
    {"chase goes on: backs off inside 56 px", 0, -50, 50, 1, 500, 0, -50, 250, 0, 0, 1, 499, true,
     R | SL | DOWN | FIRE},
    {"chase goes on: walks in beyond 80 px", 0, -100, 50, 1, 500, 0, -90, 0, 0, 0, 1, 499, true,
     UP | FIRE},
    {"fires at 127 px", 0, -127, 50, 1, 500, 0, -127, 0, 0, 0, 1, 499, true, UP | FIRE},
    {"sees but does not fire at 128 px", 0, -128, 50, 1, 500, 0, -128, 0, 0, 0, 1, 499, true, UP},
    {"fires inside the cone", 0, -100, 50, 1, 500, 0, -100, 7.9f, 0, 0, 1, 499, true,
     L | UP | FIRE},
    {"fires inside the cone, other side", 0, -100, 50, 1, 500, 0, -100, 248.1f, 0, 0, 1, 499, true,
     R | UP | FIRE},
    {"holds fire on the cone's edge", 0, -100, 50, 1, 500, 0, -100, 8, 0, 0, 1, 499, true, L | UP},
    {"dead player: no sight, no shot", 0, -100, 0, 1, 500, 0, -100, 0, 0, 0, 1, 499, true, UP},
    {"weapon 3 holds Button B", 0, -100, 50, 0, 300, 50, 0, 0, 3, 0, 0, 299, false, R | SWITCH},
    {"player out of range: goal kept", 0, -200, 50, 0, 300, 1 - OX, -OY, 0, 0, 0, 0, 299, false,
     ANY},
    {"goal at (0, 0) is always replaced", 0, -200, 50, 0, 300, KEEP, KEEP, 0, 0, 0, 0, 399, false,
     ANY},
    {"blocked: new goal", 0, -200, 50, 0, 300, 50, 0, 0, 0, 1, 0, 399, false, ANY},
    {"goal timer run out: new goal", 0, -200, 50, 0, 0, 50, 0, 0, 0, 0, 0, 399, false, ANY},
};

// Each row gets a fresh battle and a single decision. The timer gives a goal its age: a new goal
// starts at 400, so 200 left means 2 s old, when a player at 100 px is chased; with 300 left the
// same player is left alone unless nearer than 96 px.
TEST(OpponentDecision, Situations)
{
    for (const situation &s : situations) {
        SCOPED_TRACE(s.name);
        small_battle b;
        b.place_player(s.player_dx, s.player_dy);
        b.player().health = s.player_health;
        actor &o = b.opp();
        o.chasing = s.chasing;
        o.goal_timer = s.goal_timer;
        // The row "player out of range: goal kept" uses 1 - OX and -OY to reach the goal (1, 0),
        // right beside the empty goal (0, 0): one zero coordinate is not enough to have a goal
        // replaced.
        o.goal_x = s.goal_dx == KEEP ? 0 : OX + s.goal_dx;
        o.goal_y = s.goal_dy == KEEP ? 0 : OY + s.goal_dy;
        o.angle = s.angle;
        o.weapon = s.weapon;
        o.blocked = s.blocked;
        const float goal_before_x = o.goal_x, goal_before_y = o.goal_y;
        battle_rng_seed(&b.w.rng, 1);
        input_set in = b.decide();
        EXPECT_EQ(o.chasing, s.chasing_after);
        EXPECT_EQ(o.goal_timer, s.timer_after);
        // The goal must equal the player's position even where a running chase started from
        // another one: "walks in beyond 80 px" begins with a goal 90 px up and must end with the
        // player's 100 px.
        if (s.goal_is_player) {
            EXPECT_EQ(o.goal_x, b.player().x);
            EXPECT_EQ(o.goal_y, b.player().y);
        }
        if (s.held != ANY) {
            EXPECT_EQ(flags(mask(in)), flags(s.held));
        }
        // A goal kept or replaced, as the timer says.
        if (!s.goal_is_player && s.timer_after == 299) {
            EXPECT_EQ(o.goal_x, goal_before_x);
            EXPECT_EQ(o.goal_y, goal_before_y);
        }
        if (s.timer_after == 399) {
            EXPECT_FALSE(o.goal_x == goal_before_x && o.goal_y == goal_before_y);
        }
    }
}

// Both cases begin in the middle of a chase whose goal is the player. The decision must drop the
// chase and pick another goal in the same tick, so neither the player's position nor the 500 ticks
// survive.
TEST(OpponentDecision, LosingSightOrReachingThePlayerEndsTheChaseWithoutAShot)
{
    struct {
        const char *name;
        float player_dy;
        bool wall;
    } cases[] = {{"wall between", -100, true}, {"within 8 px", -5, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        small_battle b;
        b.place_player(0, c.player_dy);
        if (c.wall)
            rectfill(b.map, 0, 200, 511, 203, TERRAIN_SOLID);
        actor &o = b.opp();
        o.chasing = 1;
        o.goal_timer = 500;
        o.goal_x = b.player().x;
        o.goal_y = b.player().y;
        o.angle = 0;  // facing the player: a shot if it were still chasing
        battle_rng_seed(&b.w.rng, 3);
        input_set in = b.decide();
        EXPECT_EQ(o.chasing, 0);
        EXPECT_EQ(o.goal_timer, 399);  // the new goal's 4 s, less this tick
        EXPECT_FALSE(in.held[INPUT_BUTTON_A]);
        EXPECT_FALSE(o.goal_x == b.player().x && o.goal_y == b.player().y);
    }
}

// Goal straight up or straight down (wanted heading 0 or 128), wandering, far away.
TEST(OpponentDecision, HeadingErrorDeadZones)
{
    // The error is angle minus wanted heading, brought into the range above -128 up to 128. With
    // the goal straight up, 251.75 becomes 251.75 - 256 = -4.25, just past the dead zone of 4, so
    // the opponent turns right. At 31.75 it still walks while turning; at 32 it only turns.
    struct {
        float goal_dy;
        float angle;
        unsigned held;
    } cases[] = {
        {-100, 4, UP},          // error 4: no turn
        {-100, 4.25f, L | UP},  // just beyond
        {-100, 252, UP},        // error -4
        {-100, 251.75f, R | UP},
        {-100, 31.75f, L | UP},  // walk cone is 32 at this distance
        {-100, 32, L},
        {100, 0, L},    // straight behind: -128 becomes 128, turn counter-clockwise
        {100, 256, L},  // 128 stays 128
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "goal dy " << c.goal_dy << " angle " << c.angle);
        small_battle b;
        b.place_player(0, 300);  // out of sight
        actor &o = b.opp();
        o.goal_timer = 300;
        o.goal_x = OX;
        o.goal_y = OY + c.goal_dy;
        o.angle = c.angle;
        EXPECT_EQ(flags(mask(b.decide())), flags(c.held));
    }
}

// At 50 px the chasing opponent is in the zone where it backs off, hence DOWN in each case. The
// strafe dead zone is narrower than the turning one: an error of 0.75 already strafes but stays
// far below the 4 that a turn needs, so neither L nor R appears.
TEST(OpponentDecision, StrafeDeadZoneInsideTheKeepAwayZone)
{
    struct {
        float angle;
        unsigned held;
    } cases[] = {
        {0.5f, DOWN | FIRE},
        {0.75f, SR | DOWN | FIRE},
        {255.5f, DOWN | FIRE},  // error -0.5
        {255.25f, SL | DOWN | FIRE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        small_battle b;
        b.place_player(0, -50);
        actor &o = b.opp();
        // The goal is left at (0, 0): a running chase takes the player's position as its goal, so
        // the wanted heading is 0 all the same.
        o.chasing = 1;
        o.goal_timer = 500;
        o.angle = c.angle;
        EXPECT_EQ(flags(mask(b.decide())), flags(c.held));
    }
}

TEST(OpponentSight, LineOfFloorWithinRange)
{
    struct {
        const char *name;
        int tx, ty;          // relative to the opponent
        int wall_x, wall_y;  // one solid pixel, relative; 999 for none
        int expected;
    } cases[] = {
        {"open floor", 100, 0, 999, 999, 1},
        {"exactly 128 px", 0, -128, 999, 999, 1},
        {"129 px", 0, -129, 999, 999, 0},
        {"128 px diagonal is too far", 91, 91, 999, 999, 0},  // 16562 > 16384
        {"wall on the way", 100, 0, 50, 0, 0},
        {"wall beside the line", 100, 0, 50, 1, 1},
        {"wall at the target", 100, 0, 100, 0, 0},
        {"wall under the opponent", 100, 0, 0, 0, 0},
        {"wall on a diagonal", 40, 40, 20, 20, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        small_battle b;
        b.opp().x = OX + 0.75f;  // truncated to 256 for the walk
        if (c.wall_x != 999)
            putpixel(b.map, (int)OX + c.wall_x, (int)OY + c.wall_y, TERRAIN_EDGE);
        EXPECT_EQ(can_see(&b.opp(), (int)OX + c.tx, (int)OY + c.ty, &b.w), c.expected);
    }
}

// Truncation applies to the finished sum and not to the coordinates: 1.5 squared is 2.25 and gives
// 2, where cutting 1.5 to 1 first would give 1. The last check is the square of 128, the limit of
// sight.
TEST(OpponentSight, DistanceIsTruncatedFloat)
{
    EXPECT_EQ(distance_sq(0, 0, 3, 4), 25);
    EXPECT_EQ(distance_sq(0, 0, 0.5f, 0.5f), 0);
    EXPECT_EQ(distance_sq(1.5f, 0, 0, 0), 2);
    EXPECT_EQ(distance_sq(10, 10, 10, -118), 16384);
}

TEST(OpponentGoal, NearestVisiblePickupInTheWindowWithoutRandomDraws)
{
    small_battle b;
    b.place_player(0, 600);
    b.pickups[0] = {OX + 10, OY + 20, -1, 1, 0, 0};        // 22 px: inside 32 px, ignored
    b.pickups[1] = {OX - 40.5f, OY + 0.25f, -1, 1, 0, 0};  // 40.5 px
    b.pickups[2] = {OX + 40.5f, OY + 0.25f, -1, 1, 0, 0};  // same distance, higher index
    b.pickups[3] = {OX + 35, OY, -1, 0, 0, 0};             // nearer but away
    // The battle generator yields the same numbers as rand() for the same seed. Taking the first
    // one here lets the final check show that a pickup goal used up no draw: had one been taken,
    // the next number would be the second.
    srand(11);
    int first = rand();
    battle_rng_seed(&b.w.rng, 11);
    choose_goal(&b.opp(), &b.w);
    EXPECT_EQ(b.opp().goal_x, OX - 40.5f);
    EXPECT_EQ(b.opp().goal_y, OY + 0.25f);
    EXPECT_EQ(battle_rng_next(&b.w.rng), first);
}

// Reference of the random goal on an open map, where sight is range alone.
struct point {
    int x, y;
    bool limited;
};

int sq(float ax, float ay, float bx, float by)
{
    float dx = bx - ax, dy = by - ay;
    return (int)(dx * dx + dy * dy);
}

// Each try takes two draws, x before y, and a refused try still uses them up, so the order and
// number of draws here have to match choose_goal. One of the first 16 tries is accepted when it is
// nearer to the player than the limit and within 128 px of the opponent. For a player 400 px away
// the limit is 160000; for one at 60 px, 3600 is raised to 16384.
point expected_random_goal(unsigned seed, int size, float ox, float oy, float px, float py)
{
    srand(seed);
    int limit = sq(ox, oy, px, py);
    if (limit < 16384)
        limit = 16384;
    for (int t = 0; t < 16; t++) {
        int x = rand() % size, y = rand() % size;
        if (sq(x, y, px, py) < limit && sq(ox, oy, x, y) <= 16384)
            return {x, y, true};
    }
    for (;;) {
        int x = rand() % size, y = rand() % size;
        if (sq(ox, oy, x, y) <= 16384)
            return {x, y, false};
    }
}

TEST(OpponentGoal, RandomTriesDriftTowardsThePlayerThenAnyVisiblePoint)
{
    // On this map the circle of sight covers about one point in twenty, so 16 tries often all fail
    // and 60 seeds reach both the limited and the unlimited stage.
    const int size = 1024;
    struct {
        const char *name;
        float player_dx, player_dy;
    } cases[] = {{"player far", 0, 400}, {"player near", 60, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int limited = 0, unlimited = 0;
        for (unsigned seed = 1; seed <= 60; seed++) {
            small_battle b(size);
            b.place_player(c.player_dx, c.player_dy);
            // A pickup too near to count and one out of sight behind a wall: both skipped.
            b.pickups[0] = {OX + 20, OY, -1, 1, 0, 0};
            rectfill(b.map, (int)OX - 50, (int)OY - 45, (int)OX + 50, (int)OY - 43, TERRAIN_SOLID);
            b.pickups[1] = {OX, OY - 60, -1, 1, 0, 0};
            point e = expected_random_goal(seed, size, OX, OY, b.player().x, b.player().y);
            // The wall hides some points; keep the seeds where the reference's choice is visible.
            if (!can_see(&b.opp(), e.x, e.y, &b.w))
                continue;
            // The wall can only take visible points away, so a try the reference refused is
            // refused by choose_goal too. With the same seed the two therefore stay on the same
            // draw up to the chosen point.
            battle_rng_seed(&b.w.rng, seed);
            choose_goal(&b.opp(), &b.w);
            if (b.opp().goal_x != e.x || b.opp().goal_y != e.y)
                ADD_FAILURE() << "seed " << seed << ": goal " << b.opp().goal_x << ","
                              << b.opp().goal_y << " expected " << e.x << "," << e.y;
            (e.limited ? limited : unlimited)++;
        }
        EXPECT_GT(limited, 0);
        EXPECT_GT(unlimited, 0);
    }
}

}  // namespace

namespace {

// The whole tick: the decision runs the shared actor update, which switches and fires.
TEST(OpponentUpdate, WeaponThreeAloneIsKeptAndFired)
{
    // Weapon 3 makes the decision hold Button B, and the actor update acts on it. Since no other
    // weapon is ready, the opponent must end up with weapon 3 again and still fire it in the same
    // tick.
    small_battle b;
    b.place_player(0, -100);
    actor &o = b.opp();
    o.weapon = 3;
    o.has_weapon[3] = 1;
    o.ammo[3] = 10;
    o.ammo[0] = 0;  // weapon 0 owned but empty: nothing else to switch to
    o.chasing = 1;
    o.goal_timer = 500;
    o.angle = 0;
    battle_rng_seed(&b.w.rng, 5);
    update_opponent(&o, &b.w);
    EXPECT_EQ(o.weapon, 3);
    EXPECT_EQ(o.switch_held, 1);  // Button B was held
    EXPECT_EQ(b.w.bullet_count, 1);
    EXPECT_EQ(b.bullets[0].kind, 3);
    EXPECT_EQ(o.ammo[3], 9);
    EXPECT_FLOAT_EQ(o.y, OY - 0.8f);  // walked towards the player at opponent speed
}

}  // namespace
