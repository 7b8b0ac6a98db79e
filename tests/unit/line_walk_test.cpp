// The line walk against the library's own line drawer: the same points in the same order for
// lines in every direction, and a stop where the visit asks for one.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "core/line_walk.h"

namespace {

using points = std::vector<std::pair<int, int>>;

points *drawn;

void record_point(BITMAP *, int x, int y, int)
{
    drawn->emplace_back(x, y);
}

points library_line(int x1, int y1, int x2, int y2)
{
    points p;
    drawn = &p;
    BITMAP *b = create_bitmap_ex(8, 1, 1);
    do_line(b, x1, y1, x2, y2, 0, record_point);
    destroy_bitmap(b);
    drawn = nullptr;
    return p;
}

points walked_line(int x1, int y1, int x2, int y2)
{
    points p;
    walk_line(x1, y1, x2, y2, [&](int x, int y) {
        p.emplace_back(x, y);
        return true;
    });
    return p;
}

}  // namespace

TEST(LineWalk, VisitsTheLibrarysPointsInItsOrder)
{
    // Every end point within a small square around a start (all octants, the diagonals, the
    // axes and the single point), then long random lines as sight lines are.
    for (int x2 = -9; x2 <= 9; x2++)
        for (int y2 = -9; y2 <= 9; y2++)
            ASSERT_EQ(walked_line(3, -2, x2, y2), library_line(3, -2, x2, y2))
                << "to (" << x2 << ", " << y2 << ")";
    srand(7);
    for (int i = 0; i < 2000; i++) {
        const int x1 = rand() % 2048, y1 = rand() % 2048;
        const int x2 = x1 + rand() % 257 - 128, y2 = y1 + rand() % 257 - 128;
        ASSERT_EQ(walked_line(x1, y1, x2, y2), library_line(x1, y1, x2, y2))
            << "(" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ")";
    }
}

TEST(LineWalk, StopsAtTheFirstRefusedPoint)
{
    points seen;
    walk_line(0, 0, 10, 0, [&](int x, int y) {
        seen.emplace_back(x, y);
        return x < 3;
    });
    EXPECT_EQ(seen, (points{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}
