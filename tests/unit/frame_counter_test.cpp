// Frame counter: starts at N, then reports the frames of the last N ticks.
#include <gtest/gtest.h>

#include "shell/frame_counter.h"

TEST(FrameCounter, StartsAtTheRingSizeAndSettlesOnTheMeasuredRate)
{
    frame_counter *c = frame_counter_create(4);
    EXPECT_EQ(frame_counter_fps(c), 4);

    // Two frames per tick: after one tick the total drifts, after N ticks it is exact.
    std::vector<int> seen;
    for (int tick = 0; tick < 6; tick++) {
        frame_counter_frame(c);
        frame_counter_frame(c);
        frame_counter_tick(c);
        seen.push_back(frame_counter_fps(c));
    }
    EXPECT_EQ(seen, (std::vector<int>{5, 6, 7, 8, 8, 8}));

    // Ticks without frames drain it to zero.
    for (int tick = 0; tick < 4; tick++)
        frame_counter_tick(c);
    EXPECT_EQ(frame_counter_fps(c), 0);
    frame_counter_destroy(c);
    frame_counter_destroy(nullptr);
}
