// The searches through the cell index give what a walk of the whole table gives: the lowest
// index within range, with fighters crowded into few cells, on cell borders, exactly at the
// range, off the map, after moves across cells and pickups that come back elsewhere; and the
// opponents' nearest pickup, searched ring by ring.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "battle/actor.h"
#include "battle/bullet.h"
#include "battle/opponent.h"
#include "battle/pickup.h"
#include "test_world.h"
#include "world/spatial_index.h"

using test_world::small_world;

namespace {

// The rules' tests, worked out here on their own: squared distance below r2 in double.
bool near(float x1, float y1, float x2, float y2, double r2)
{
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    return dx * dx + dy * dy < r2;
}

int scan_touching(const world &w, const actor &a)
{
    for (int i = 0; i < w.actor_count; i++)
        if (w.actors[i].index != a.index && w.actors[i].health > 0 &&
            near(a.x, a.y, w.actors[i].x, w.actors[i].y, 100.0))
            return i;
    return -1;
}

int scan_hit(const world &w, float x, float y)
{
    for (int i = 0; i < w.actor_count; i++)
        if (w.actors[i].health > 0 && near(x, y, w.actors[i].x, w.actors[i].y, 64.0))
            return i;
    return -1;
}

int scan_pickup(const world &w, const actor &a)
{
    for (int i = 0; i < w.pickup_count; i++)
        if (w.pickups[i].present && near(a.x, a.y, w.pickups[i].x, w.pickups[i].y, 100.0))
            return i;
    return -1;
}

// A point near `base`: on a cell border, exactly 8 or 10 px off, a hair inside or outside
// those, or anywhere within 40 px.
float nearby(float base, int pick)
{
    static const float offsets[] = {0.0f, 8.0f, -8.0f, 10.0f, -10.0f, 9.99999f, -10.00001f, 0.5f};
    if (pick < 8)
        return base + offsets[pick];
    return base + static_cast<float>(std::rand() % 8000) / 100.0f - 40.0f;
}

// Fighters and pickups heaped around a few centres, some of them on cell borders and some
// off the map; a third of the fighters dead and half the pickups away.
void scatter(small_world &s, int size)
{
    const float centres[][2] = {
        {32.0f, 32.0f}, {100.5f, 63.99f}, {size - 1.0f, 200.0f}, {-20.0f, 96.0f}};
    for (int i = 0; i < s.w.actor_count; i++) {
        const float *c = centres[std::rand() % 4];
        actor &a = s.place(i, nearby(c[0], std::rand() % 12), nearby(c[1], std::rand() % 12));
        a.health = std::rand() % 3 == 0 ? 0 : 10;
    }
    for (int i = 0; i < s.w.pickup_count; i++) {
        const float *c = centres[std::rand() % 4];
        pickup &p = s.w.pickups[i];
        p.x = nearby(c[0], std::rand() % 12);
        p.y = nearby(c[1], std::rand() % 12);
        p.present = std::rand() % 2;
    }
}

// Every search from every fighter's place and from points about it, through the index,
// against the walk.
void expect_same_answers(small_world &s, const char *when)
{
    world &w = s.w;
    ASSERT_NE(w.search_index, nullptr);
    for (int i = 0; i < w.actor_count; i++) {
        const actor &a = w.actors[i];
        EXPECT_EQ(find_touching_actor(&a, &w), scan_touching(w, a)) << when << ", fighter " << i;
        EXPECT_EQ(find_pickup(&a, &w), scan_pickup(w, a)) << when << ", fighter " << i;
        for (int k = 0; k < 12; k++) {
            bullet b{};
            b.x = nearby(a.x, k);
            b.y = nearby(a.y, (k * 5) % 12);
            EXPECT_EQ(find_hit_actor(&b, &w), scan_hit(w, b.x, b.y))
                << when << ", shot at " << b.x << "," << b.y;
        }
    }
}

}  // namespace

TEST(SpatialIndex, AnswersAsTheWalkThroughMovesAndReturns)
{
    // A map the grid covers and one larger than its 64 cells a side: the far rows and
    // columns share the last cells.
    for (int size : {512, 2600}) {
        std::srand(7 + size);
        for (int round = 0; round < 20; round++) {
            small_world s(65, size, 40, 40, 200);
            scatter(s, size);
            spatial_index index;
            ASSERT_TRUE(spatial_index_build(&index, &s.w));
            s.w.search_index = &index;
            expect_same_answers(s, "as built");

            // Fighters walk about, across cell borders, and pickups come back elsewhere; each
            // change is reported as the rules report it.
            for (int step = 0; step < 30; step++) {
                actor &a = s.w.actors[std::rand() % s.w.actor_count];
                a.x += static_cast<float>(std::rand() % 3000) / 100.0f - 15.0f;
                a.y += static_cast<float>(std::rand() % 3000) / 100.0f - 15.0f;
                spatial_index_actor_moved(&s.w, &a);
                pickup &p = s.w.pickups[std::rand() % s.w.pickup_count];
                p.present = 1;
                p.x = a.x + static_cast<float>(std::rand() % 2000) / 100.0f - 10.0f;
                p.y = a.y;
                spatial_index_pickup_moved(&s.w, &p);
                s.w.pickups[std::rand() % s.w.pickup_count].present = 0;
                s.w.actors[std::rand() % s.w.actor_count].health = 0;
            }
            expect_same_answers(s, "after moves");
            s.w.search_index = nullptr;
        }
    }
}

TEST(SpatialIndex, NearestPickupRingByRingAsTheWalk)
{
    // Pickups spread and heaped, some exactly 32 px (the window's inner edge) from a fighter,
    // some at equal distances; a fighter's goal (a visible nearest pickup, else random points
    // from the stream) must come out the same with and without the index, the stream too.
    std::srand(11);
    for (int size : {2048, 2600}) {
        small_world s(40, size, 40, 40, 200);
        scatter(s, size);
        // Every place on the floor (off the grid's 2048 px on the larger map, where the search
        // walks the table instead).
        const auto off_floor = [size](float v) { return v < 4 || v > size - 5; };
        for (int i = 0; i < s.w.pickup_count; i++) {
            pickup &p = s.w.pickups[i];
            if (i % 3 == 0 || off_floor(p.x) || off_floor(p.y)) {
                p.x = static_cast<float>(std::rand() % (size - 8) + 4);
                p.y = static_cast<float>(std::rand() % (size - 8) + 4);
            }
        }
        for (int i = 0; i < s.w.actor_count; i++) {
            actor &a = s.w.actors[i];
            // A fighter off the floor would see no point at all.
            if (off_floor(a.x) || off_floor(a.y) || i % 4 == 0) {
                a.x = static_cast<float>(std::rand() % (size - 8) + 4);
                a.y = static_cast<float>(std::rand() % (size - 8) + 4);
            }
        }
        // Fighter 1 in open floor: one pickup at d = 1024 (outside the window), then two at
        // 40 px, the lower slot in a cell the rings reach later.
        s[1].x = s[1].y = 1000.5f;
        s.w.pickups[0] = {s[1].x + 32, s[1].y, 0, 1, 0, 12};
        s.w.pickups[5] = {s[1].x - 40, s[1].y, 0, 1, 0, 12};
        s.w.pickups[7] = {s[1].x, s[1].y + 40, 0, 1, 0, 12};
        // Fighter 2 by its cell's corner: a pickup 62 px away in the next ring, and a nearer
        // one (34 px) in the ring after it.
        s[2].x = s[2].y = 641.0f;
        s.w.pickups[10] = {703.0f, 641.0f, 0, 1, 0, 12};
        s.w.pickups[11] = {607.0f, 641.0f, 0, 1, 0, 12};
        spatial_index index;
        for (int i = 0; i < s.w.actor_count; i++) {
            actor walked = s.w.actors[i], indexed = s.w.actors[i];
            battle_rng walk_rng, index_rng;
            battle_rng_seed(&walk_rng, 100 + i);
            battle_rng_seed(&index_rng, 100 + i);
            s.w.search_index = nullptr;
            choose_goal_towards(&walked, &s.w, &s.w.actors[0], &walk_rng);
            ASSERT_TRUE(spatial_index_build(&index, &s.w));
            s.w.search_index = &index;
            choose_goal_towards(&indexed, &s.w, &s.w.actors[0], &index_rng);
            s.w.search_index = nullptr;
            EXPECT_EQ(indexed.goal_x, walked.goal_x) << "size " << size << ", fighter " << i;
            EXPECT_EQ(indexed.goal_y, walked.goal_y) << "size " << size << ", fighter " << i;
            EXPECT_EQ(battle_rng_next(&index_rng), battle_rng_next(&walk_rng));
        }
    }
}
