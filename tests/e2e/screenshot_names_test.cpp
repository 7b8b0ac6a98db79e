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

}  // namespace

int lines_containing(const std::string &text, const std::string &part)
{
    int count = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        count += line.find(part) != std::string::npos;
    return count;
}

// Files whose names start with a dot: what a save left behind under a temporary name.
std::vector<std::string> hidden_files(const fs::path &dir)
{
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir))
        if (e.path().filename().string()[0] == '.')
            names.push_back(e.path().filename().string());
    return names;
}

// A directory and a dangling link among the names the series cannot know are taken until it
// tries them: each press still looks at each name once and answers at once.
TEST(ScreenshotNames, EveryNameTakenSavesNothingAndChangesNoFile)
{
    xvfb x;
    ASSERT_TRUE(x.ok());
    options o;
    o.prepare = [](const fs::path &d) {
        for (int i = 2; i < 10000; i++)
            std::ofstream(d / shot_name(i)) << "picture " << i;
        fs::create_directory(d / shot_name(0));
        fs::create_symlink("nowhere", d / shot_name(1));
    };
    game g(x, o);
    ASSERT_TRUE(g.wait_window()) << g.stderr_text();
    const size_t entries_before = std::distance(fs::directory_iterator(g.dir), {});
    // Each press looks through the 10,000 names again (a file may have gone meanwhile).
    for (int press = 0; press < 2; press++) {
        g.hold("F12", 150ms);
        std::this_thread::sleep_for(1500ms);
    }
    EXPECT_TRUE(g.running());
    ASSERT_TRUE(g.close_window());
    EXPECT_EQ(g.wait_exit(5s), 0) << "the game did not answer its close button";
    const int said =
        lines_containing(g.stderr_text(), "every name from SHOT0000.TGA to SHOT9999.TGA is taken");
    EXPECT_GE(said, 1) << g.stderr_text();
    EXPECT_LE(said, 2) << g.stderr_text();

    EXPECT_TRUE(fs::is_directory(g.dir / shot_name(0)));
    EXPECT_TRUE(fs::is_symlink(g.dir / shot_name(1)));
    for (int i = 2; i < 10000; i++)
        ASSERT_EQ(g.read(shot_name(i)), "picture " + std::to_string(i)) << shot_name(i);
    // The settings file is the one new entry.
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(g.dir), {})),
              entries_before + (g.has("allegro.cfg") ? 1 : 0));
}

// A full disk where the screenshots go: no cut picture, no temporary file, one line a press,
// and the next press after room is made saves the picture whole.
TEST(ScreenshotNames, FullDiskLeavesNothingAndSaysSo)
{
    char pattern[] = "/tmp/kestrawn-full-XXXXXX";
    const fs::path shots = mkdtemp(pattern);
    // A small file system of its own when this machine lets us mount one; otherwise a file
    // size limit (with SIGXFSZ ignored) fails the writes the same way.
    const bool mounted =
        run("mount -t tmpfs -o size=256k tmpfs '" + shots.string() + "' 2>/dev/null") == 0;
    if (mounted)  // filled but for a few kilobytes: less than one picture
        run("head -c 240k /dev/zero > '" + (shots / "filler").string() + "'");
    xvfb x;
    ASSERT_TRUE(x.ok());
    options o;
    o.with_music = false;
    o.wrapper = {"/bin/bash", "-c",
                 std::string(mounted ? "" : "trap '' XFSZ; ulimit -f 8; ") + "cd '" +
                     shots.string() + "' && exec \"$0\""};
    o.shot_dir = shots;
    {
        game g(x, o);
        ASSERT_TRUE(g.wait_window()) << g.stderr_text();
        g.hold("F12", 150ms);
        std::this_thread::sleep_for(1500ms);
        EXPECT_TRUE(g.running());
        EXPECT_FALSE(fs::exists(shots / "SHOT0000.TGA"));
        EXPECT_EQ(hidden_files(shots), std::vector<std::string>{});
        EXPECT_EQ(lines_containing(
                      g.stderr_text(),
                      "screenshot could not be saved: " +
                          std::string(mounted ? "No space left on device" : "File too large")),
                  1)
            << g.stderr_text();
        if (mounted) {
            fs::remove(shots / "filler");
            BITMAP *picture = g.screenshot();
            EXPECT_NE(picture, nullptr) << "room was made: the next press saves";
            if (picture)
                destroy_bitmap(picture);
        }
        g.key("Escape");
        g.key("Escape");
        EXPECT_EQ(g.wait_exit(), 0) << g.stderr_text();
    }
    if (mounted)
        run("umount '" + shots.string() + "'");
    fs::remove_all(shots);
}
