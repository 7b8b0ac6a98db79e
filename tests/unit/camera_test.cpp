// View transform around the player and the strict proximity test.
#include <gtest/gtest.h>

#include <cmath>

#include "core/angles.h"
#include "world/camera.h"
#include "world/world.h"

namespace {

struct CameraTest : ::testing::Test {
    actor player{};
    float camera[2] = {500, 700};
    world w{};

    void SetUp() override
    {
        build_angle_tables();
        player.x = 500;
        player.y = 700;
        w.actors = &player;
        w.actor_count = 1;
        w.camera = camera;
        w.view_w = VIEW_W;
        w.view_h = VIEW_H;
    }

    std::pair<float, float> view_of(float heading, float x, float y)
    {
        player.angle = heading;
        world_to_screen(camera, &w, x, y);
        return {x, y};
    }
};

}  // namespace

TEST_F(CameraTest, PlayerFacesUpWhateverItsHeading)
{
    const struct {
        float heading, x, y;
    } cases[] = {
        {0, 500, 690},    // ahead at heading 0 is up
        {64, 510, 700},   // facing right, the point to the right is ahead
        {128, 500, 710},  // facing down
        {192, 490, 700},  // facing left
        {256, 500, 690},  // a full turn is heading 0 again
    };
    for (const auto &c : cases) {
        auto [sx, sy] = view_of(c.heading, c.x, c.y);
        EXPECT_NEAR(sx, 160, 1e-3) << c.heading;
        EXPECT_NEAR(sy, 122, 1e-3) << c.heading;
    }
    auto [px, py] = view_of(37, 500, 700);
    EXPECT_FLOAT_EQ(px, 160);
    EXPECT_FLOAT_EQ(py, 132);
}

TEST_F(CameraTest, ViewTurnsInWholeUnits)
{
    auto a = view_of(63.9f, 530, 640);
    auto b = view_of(63, 530, 640);
    EXPECT_EQ(a, b);
    auto c = view_of(64, 530, 640);
    EXPECT_NE(a, c);
}

TEST(Within, StrictComparison)
{
    EXPECT_EQ(within(3, 4, 3, 4, 0), 0);
    EXPECT_EQ(within(0, 0, 6, 8, 100), 0);  // exactly 10 px away
    EXPECT_EQ(within(0, 0, 6, 7.9f, 100), 1);
    EXPECT_EQ(within(10, 10, 2, 10, 64.01f), 1);
}
