// The window's close button at any moment, and a directory the program may not write to:
// it ends normally and keeps its settings whenever it can write them.
#include <gtest/gtest.h>

#include "harness.h"

using namespace e2e;

namespace {

struct close_case {
    const char *name;
    // Keys and waits that bring the program to the moment of the close.
    std::vector<std::pair<std::string, std::chrono::milliseconds>> steps;
};

}  // namespace

TEST(Faults, CloseButtonAtAnyMomentEndsNormallyAndSaves)
{
    const close_case cases[] = {
        {"title", {{"", 500ms}}},
        {"transition", {{"space", 60ms}}},
        {"terrain generation", {{"space", 800ms}, {"Return", 150ms}}},
        {"battle", {{"space", 800ms}, {"Return", 3000ms}, {"Up", 200ms}}},
        {"key capture",
         {{"space", 800ms},
          {"Down Return", 700ms},
          {"Down Down Return", 700ms},
          {"Down Return", 300ms}}},
    };
    xvfb x;
    ASSERT_TRUE(x.ok());
    for (const close_case &c : cases) {
        SCOPED_TRACE(c.name);
        options o;
        o.config = "[GFX]\nhue = 70\n";  // a changed value the save must keep
        game g(x, o);
        ASSERT_TRUE(g.wait_window()) << g.stderr_text();
        for (const auto &[keys, wait] : c.steps) {
            if (!keys.empty())
                g.key(keys);
            std::this_thread::sleep_for(wait);
        }
        ASSERT_TRUE(g.close_window());
        EXPECT_EQ(g.wait_exit(20s), 0) << g.stderr_text();
        const std::string cfg = g.read("allegro.cfg");
        EXPECT_NE(cfg.find("hue = 70"), std::string::npos) << cfg;
        EXPECT_NE(cfg.find("[KEYBOARD]"), std::string::npos) << cfg;
    }
}

TEST(Faults, ReadOnlyDirectoryRunsWithoutWritingAnything)
{
    xvfb x;
    ASSERT_TRUE(x.ok());
    options o;
    o.read_only_dir = true;
    game g(x, o);
    ASSERT_TRUE(g.wait_window()) << g.stderr_text();
    g.hold("F12", 80ms);  // a screenshot that cannot be written
    std::this_thread::sleep_for(800ms);
    g.hold("F12", 80ms);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(g.running());
    g.key("Escape");
    EXPECT_EQ(g.wait_exit(), 0) << g.stderr_text();
    EXPECT_FALSE(g.has("allegro.cfg"));
    EXPECT_FALSE(g.has("SHOT0000.TGA"));
    // Each press that reached the game says why nothing was saved.
    const std::string said = g.stderr_text();
    size_t lines = 0;
    for (size_t at = said.find("screenshot could not be saved: Permission denied");
         at != std::string::npos; at = said.find("screenshot could not be saved", at + 1))
        lines++;
    EXPECT_GE(lines, 1u) << said;
    EXPECT_LE(lines, 2u) << said;
}
