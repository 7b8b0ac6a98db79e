// F12 with every screenshot name taken: the player's pictures stay as they were.
#include <gtest/gtest.h>

#include "harness.h"

using namespace e2e;

namespace {

std::string shot_name(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "SHOT%04d.TGA", number);
    return name;
}

} // namespace

TEST(ScreenshotNames, EveryNameTakenSavesNothingAndChangesNoFile)
{
    xvfb x;
    ASSERT_TRUE(x.ok());
    options o;
    o.prepare = [](const fs::path &d) {
        for (int i = 0; i < 10000; i++)
            std::ofstream(d / shot_name(i)) << "picture " << i;
    };
    game g(x, o);
    ASSERT_TRUE(g.wait_window()) << g.stderr_text();
    const size_t entries_before = std::distance(fs::directory_iterator(g.dir), {});
    // Each press looks through all 10,000 names again (a file may have gone meanwhile),
    // which takes the program a moment in so full a directory.
    for (int press = 0; press < 2; press++) {
        g.hold("F12", 150ms);
        std::this_thread::sleep_for(1500ms);
    }
    EXPECT_TRUE(g.running());
    ASSERT_TRUE(g.close_window());
    EXPECT_EQ(g.wait_exit(20s), 0) << g.stderr_text();

    for (int i = 0; i < 10000; i++)
        ASSERT_EQ(g.read(shot_name(i)), "picture " + std::to_string(i)) << shot_name(i);
    // The settings file is the one new entry.
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(g.dir), {})),
              entries_before + (g.has("allegro.cfg") ? 1 : 0));
}
