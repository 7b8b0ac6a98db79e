// The searches through the cell index give what a walk of the whole table gives: the lowest
// index within range, with fighters crowded into few cells, on cell borders, exactly at the
// range, off the map, after moves across cells and pickups that come back elsewhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "battle/actor.h"
#include "battle/bullet.h"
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
