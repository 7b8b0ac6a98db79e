// The opponents' decision routine: goal choice, line of sight, chase and fire decisions.
#include "battle/opponent.h"

#include <allegro.h>

#include <cmath>
#include <cstring>

#include "battle/actor.h"
#include "core/battle_rng.h"
#include "core/input_set.h"
#include "core/line_walk.h"
#include "world/camera.h"
#include "world/spatial_index.h"
#include "world/weapons.h"
#include "world/world.h"

namespace {

// Every tuning number of the routine. Distances are squared; durations in seconds.
constexpr int SIGHT_RANGE_SQ = 16384;           // 128 px
constexpr int CHASE_AT_ONCE_SQ = 9215;          // below 96 px: chase even with a young goal
constexpr int KEEP_AWAY_CHASING_SQ = 6400;      // 80 px while a chase goes on
constexpr int KEEP_AWAY_CHASE_START_SQ = 9216;  // 96 px on the tick a chase starts
constexpr float GOAL_REACHED_SQ = 64.0f;        // 8 px
constexpr int PICKUP_WINDOW_MIN_SQ = 1024;      // pickups must be farther than 32 px ...
constexpr int PICKUP_WINDOW_MAX_SQ = 1048576;   // ... and nearer than 1024 px
constexpr int CHASE_SECONDS = 8;
constexpr int WANDER_SECONDS = 4;
constexpr int YOUNG_GOAL_SECONDS = 2;  // a goal with more left than this is young
constexpr float TURN_DEAD_ZONE = 4.0f;
constexpr float STRAFE_DEAD_ZONE = 0.5f;
constexpr float FIRE_CONE = 8.0f;
constexpr float FIRE_RANGE_SQ = 16384.0f;
constexpr float WALK_CONE_MIN = 4.0f;
constexpr float WALK_CONE_MAX = 32.0f;
constexpr int LIMITED_GOAL_TRIES = 16;
constexpr int GOAL_LIMIT_MIN_SQ = 16384;  // the drift limit is never below 128 px
constexpr int HELD = 1;

int random_below(battle_rng *rng, int n)
{
    return battle_rng_next(rng) % n;
}

}  // namespace

int distance_sq(float ax, float ay, float bx, float by)
{
    float dx = bx - ax;
    float dy = by - ay;
    float d = dx * dx + dy * dy;
    return (int)d;
}

int distance_sq(const actor *a, float x, float y)
{
    return distance_sq(a->x, a->y, x, y);
}

int can_see(const actor *a, int tx, int ty, const world *w)
{
    if (distance_sq(a, (float)tx, (float)ty) > SIGHT_RANGE_SQ)
        return 0;
    const BITMAP *map = w->map;
    int clear = 1;
    walk_line((int)a->x, (int)a->y, tx, ty, [&](int x, int y) {
        if (x < 0 || y < 0 || x >= map->w || y >= map->h || map->line[y][x] != w->floor_value)
            clear = 0;
        return clear == 1;
    });
    return clear;
}

namespace {

// The nearest present pickup inside the window, the lowest slot among equally near ones; -1
// for none. Through the cell index when the tick has one: ring by ring outwards, done once
// no farther ring can hold a nearer one.
int nearest_pickup(const actor *a, const world *w)
{
    int nearest = -1;
    int nearest_d = 0;
    const auto consider = [&](int i) {
        const pickup &p = w->pickups[i];
        if (!p.present)
            return;
        int d = distance_sq(a, p.x, p.y);
        if (d > PICKUP_WINDOW_MIN_SQ && d < PICKUP_WINDOW_MAX_SQ &&
            (nearest < 0 || d < nearest_d || (d == nearest_d && i < nearest))) {
            nearest = i;
            nearest_d = d;
        }
    };
    const auto enough = [&](int bound) {
        // Squared distances of the rings to come are at least bound squared.
        const long long b2 = static_cast<long long>(bound) * bound;
        return b2 >= PICKUP_WINDOW_MAX_SQ || (nearest >= 0 && nearest_d < b2);
    };
    if (w->search_index && grid_rings(w->search_index->pickups, a->x, a->y, consider, enough))
        return nearest;
    for (int i = 0; i < w->pickup_count; i++)
        consider(i);
    return nearest;
}

}  // namespace

void choose_goal_towards(actor *a, world *w, const actor *target, battle_rng *rng)
{
    const int nearest = nearest_pickup(a, w);
    if (nearest >= 0) {
        const pickup &p = w->pickups[nearest];
        if (can_see(a, (int)p.x, (int)p.y, w)) {
            a->goal_x = p.x;
            a->goal_y = p.y;
            return;
        }
    }

    int limit = distance_sq(a, target->x, target->y);
    if (limit < GOAL_LIMIT_MIN_SQ)
        limit = GOAL_LIMIT_MIN_SQ;
    for (int t = 0; t < LIMITED_GOAL_TRIES; t++) {
        int x = random_below(rng, w->map->w);
        int y = random_below(rng, w->map->h);
        if (distance_sq((float)x, (float)y, target->x, target->y) < limit && can_see(a, x, y, w)) {
            a->goal_x = (float)x;
            a->goal_y = (float)y;
            return;
        }
    }
    // Ends: the opponent's own pixel is floor, so some point is always visible.
    for (;;) {
        int x = random_below(rng, w->map->w);
        int y = random_below(rng, w->map->h);
        if (can_see(a, x, y, w)) {
            a->goal_x = (float)x;
            a->goal_y = (float)y;
            return;
        }
    }
}

void choose_goal(actor *a, world *w)
{
    choose_goal_towards(a, w, &w->actors[0], &w->rng);
}

void decide_opponent(actor *a, world *w, const actor *target, battle_rng *rng, input_set *out)
{
    const int rate = w->tick_rate;
    const bool target_alive = target->health > 0;
    int keep_away = 0;

    if (target_alive) {
        int tx = (int)target->x;
        int ty = (int)target->y;
        if (a->chasing) {
            if (can_see(a, tx, ty, w)) {
                keep_away = KEEP_AWAY_CHASING_SQ;
                a->goal_x = target->x;
                a->goal_y = target->y;
            } else {
                a->chasing = 0;
                a->goal_timer = 0;
            }
        } else if (can_see(a, tx, ty, w)) {
            if (a->goal_timer <= YOUNG_GOAL_SECONDS * rate ||
                distance_sq(a, target->x, target->y) <= CHASE_AT_ONCE_SQ) {
                a->chasing = 1;
                a->goal_x = target->x;
                a->goal_y = target->y;
                a->goal_timer = CHASE_SECONDS * rate;
                keep_away = KEEP_AWAY_CHASE_START_SQ;
            }
        }
    }

    if ((a->goal_x == 0 && a->goal_y == 0) ||
        within(a->x, a->y, a->goal_x, a->goal_y, GOAL_REACHED_SQ) || a->blocked ||
        a->goal_timer <= 0) {
        choose_goal_towards(a, w, target, rng);
        a->goal_timer = WANDER_SECONDS * rate;
        a->chasing = 0;
    }

    a->goal_timer--;

    float dx = a->goal_x - a->x;
    float dy = a->goal_y - a->y;
    float dist2 = dx * dx + dy * dy;
    // atan2 in double, as the C library gives it; the heading is kept as a float.
    float wanted = (float)(std::atan2((double)dy, (double)dx) * 128 / M_PI);
    if (wanted < 0)
        wanted += 256;
    wanted -= 192;
    if (wanted < 0)
        wanted += 256;
    // Positive error: the goal lies counter-clockwise.
    float error = a->angle - wanted;
    if (error <= -128)
        error += 256;
    if (error > 128)
        error -= 256;

    std::memset(out->held, 0, sizeof out->held);
    if (error > TURN_DEAD_ZONE)
        out->held[INPUT_LEFT] = HELD;
    if (error < -TURN_DEAD_ZONE)
        out->held[INPUT_RIGHT] = HELD;

    if (dist2 > keep_away) {
        float cone = dist2 / 4;
        if (cone < WALK_CONE_MIN)
            cone = WALK_CONE_MIN;
        if (cone > WALK_CONE_MAX)
            cone = WALK_CONE_MAX;
        if (-cone < error && error < cone)
            out->held[INPUT_UP] = HELD;
    } else {
        // Inside the keep-away zone: circle the target and back off.
        if (error > STRAFE_DEAD_ZONE)
            out->held[INPUT_STRAFE_RIGHT] = HELD;
        if (error < -STRAFE_DEAD_ZONE)
            out->held[INPUT_STRAFE_LEFT] = HELD;
        if (dist2 < keep_away / 2)
            out->held[INPUT_DOWN] = HELD;
    }

    // The slow exploding shot is never kept while anything else can fire.
    if (a->weapon == WEAPON_SLOW_BLAST)
        out->held[INPUT_BUTTON_B] = HELD;

    if (target_alive && a->chasing && dist2 < FIRE_RANGE_SQ && -FIRE_CONE < error &&
        error < FIRE_CONE)
        out->held[INPUT_BUTTON_A] = HELD;
}

void update_opponent(actor *a, world *w)
{
    input_set held;
    std::memset(&held, 0, sizeof held);
    decide_opponent(a, w, &w->actors[0], &w->rng, &held);
    actor_update(a, &held, w);
}
