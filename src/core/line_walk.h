// The pixels of a straight line from one point to another, in the order the library's
// line drawer visits them, with a way to stop early.
#pragma once

#include <cstdlib>

// Calls visit(x, y) for every point from (x1, y1) to (x2, y2), both ends included, stepping
// one pixel along the longer axis each time (the x axis when both are as long) and along the
// other when the error term is not negative. Stops at the first visit that returns false.
template <class Visit> void walk_line(int x1, int y1, int x2, int y2, Visit visit)
{
    const int dx = x2 - x1, dy = y2 - y1;
    const bool x_major = std::abs(dx) >= std::abs(dy);
    const int major = x_major ? std::abs(dx) : std::abs(dy);
    const int minor = x_major ? std::abs(dy) : std::abs(dx);
    const int major_step = (x_major ? dx : dy) >= 0 ? 1 : -1;
    const int minor_step = (x_major ? dy : dx) >= 0 ? 1 : -1;
    int x = x1, y = y1;
    int &along = x_major ? x : y;
    int &across = x_major ? y : x;
    int error = 2 * minor - major;
    for (int i = 0; i <= major; i++) {
        if (!visit(x, y))
            return;
        if (error >= 0) {
            across += minor_step;
            error += 2 * minor - 2 * major;
        } else {
            error += 2 * minor;
        }
        along += major_step;
    }
}
