// The real program's first start: mode, screenshot, clean exit, the settings it writes,
// and the start-up error for a missing game.dat.
#include <gtest/gtest.h>

#include <sys/types.h>

#include "config_text.h"
#include "harness.h"

using namespace e2e;

TEST(Startup, FirstStartOpensTheDefaultModeAndWritesEverySetting)
{
    xvfb x;
    ASSERT_TRUE(x.ok());
    game g(x);
    ASSERT_TRUE(g.wait_window()) << "exit status " << g.wait_exit(0ms) << "\n" << g.stderr_text();

    // 640x480 full screen: a screen-covering window holds a 640x480 picture.
    const std::string tree = output_of("DISPLAY=" + x.display() + " xwininfo -root -tree");
    EXPECT_NE(tree.find("1280x1024+0+0"), std::string::npos) << tree;
    EXPECT_NE(tree.find("640x480+"), std::string::npos) << tree;

    PALETTE palette;
    BITMAP *shot = g.screenshot(palette);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 320);
    EXPECT_EQ(shot->h, 200);
    EXPECT_EQ(bitmap_color_depth(shot), 8);
    const int ramp[6][3] = {{16, 15, 10}, {22, 20, 13}, {28, 26, 17},
                            {33, 31, 21}, {39, 37, 25}, {45, 43, 28}};
    for (int i = 0; i < 6; i++) {
        // TGA keeps 8 bits per channel; the game's 6-bit values come back shifted.
        EXPECT_EQ(palette[i].r, ramp[i][0]) << i;
        EXPECT_EQ(palette[i].g, ramp[i][1]) << i;
        EXPECT_EQ(palette[i].b, ramp[i][2]) << i;
    }
    destroy_bitmap(shot);
    g.keep_png(g.last_shot, "startup-title.png");

    g.key("Escape");
    EXPECT_EQ(g.wait_exit(), 0) << g.stderr_text();

    const std::vector<std::string> keys = config_keys(g.read("allegro.cfg"));
    const std::vector<std::string> order = settings_save_order();
    const std::vector<std::string> settings_part(
        keys.begin(), keys.begin() + std::min<size_t>(order.size(), keys.size()));
    EXPECT_EQ(settings_part, order);
    for (const char *section : {"KEYBOARD", "GAMEPAD"})
        for (int i = 0; i < 8; i++) {
            const std::string k = std::string(section) + "/button" + std::to_string(i);
            EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
        }
}

TEST(Startup, MissingDataFileIsReportedAndNothingIsWritten)
{
    xvfb x;
    ASSERT_TRUE(x.ok());
    options o;
    o.with_data = false;
    game g(x, o);
    EXPECT_EQ(g.wait_exit(), 1);
    // Without xmessage the library prints the message itself (on standard output here).
    const std::string said = g.read("stdout.txt") + g.stderr_text();
    EXPECT_NE(said.find("Error: can't load data"), std::string::npos) << said;
    EXPECT_FALSE(g.has("allegro.cfg"));
}

// Standard error piped into a program that has already ended, with no sound card (so the
// sound library has something to say at once): the game plays on, and ends saved.
TEST(Startup, StandardErrorNobodyReadsDoesNotEndTheGame)
{
    struct pipe_case {
        const char *name;
        std::string command;  // run by bash in the scratch directory
    };
    const pipe_case cases[] = {
        {"the game", "./kestrawn 2>&1 | true; exit ${PIPESTATUS[0]}"},
        {"the launcher's run-game", "./run-game 2>&1 | true; exit ${PIPESTATUS[0]}"},
    };
    xvfb x;
    ASSERT_TRUE(x.ok());
    for (const pipe_case &c : cases) {
        SCOPED_TRACE(c.name);
        options o;
        o.prepare = [](const fs::path &d) {
            fs::copy_file(fs::path(KESTRAWN_SOURCE_DIR) / "dist/run-game.sh", d / "run-game");
        };
        o.wrapper = {"/bin/bash", "-c", c.command};
        o.environment = {{"PATH", "/usr/bin:/bin"}};
        game g(x, o);
        ASSERT_TRUE(g.wait_window()) << "exit status " << g.wait_exit(0ms);
        std::this_thread::sleep_for(1s);
        ASSERT_TRUE(g.running());
        ASSERT_TRUE(g.close_window());
        EXPECT_EQ(g.wait_exit(), 0);
        EXPECT_NE(g.read("allegro.cfg").find("[GAMEPAD]"), std::string::npos);
    }
}

namespace {

// The programs named `name` on this X server (found by the DISPLAY in their environment).
std::vector<pid_t> programs_on(const xvfb &x, const std::string &name)
{
    std::vector<pid_t> found;
    for (const auto &e : fs::directory_iterator("/proc")) {
        const std::string pid = e.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream comm(e.path() / "comm");
        std::string c;
        std::getline(comm, c);
        std::ifstream status(e.path() / "status");
        std::string line, state;
        while (std::getline(status, line))
            if (line.rfind("State:", 0) == 0)
                state = line;
        if (c != name || state.find("zombie") != std::string::npos)
            continue;
        std::ifstream env(e.path() / "environ", std::ios::binary);
        std::stringstream s;
        s << env.rdbuf();
        if (s.str().find(std::string("DISPLAY=") + x.display() + '\0') != std::string::npos)
            found.push_back(static_cast<pid_t>(std::stol(pid)));
    }
    return found;
}

size_t lines_with(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

}  // namespace

// The first copy holds the keyboard full screen; the second cannot have it and opens in a
// window instead, saying so once, and ends normally on an end signal.
TEST(Startup, ASecondCopyWhileTheScreenIsHeldOpensInAWindow)
{
    xvfb x;
    ASSERT_TRUE(x.ok());
    game first(x);
    ASSERT_TRUE(first.wait_window()) << first.stderr_text();
    options o;
    o.environment = {{"PATH", "/usr/bin:/bin"}};  // with xmessage: no box may come up
    game second(x, o);
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (second.running() && std::chrono::steady_clock::now() < end &&
           second.stderr_text().find("opens in a window") == std::string::npos)
        std::this_thread::sleep_for(100ms);
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(second.running()) << second.stderr_text();
    EXPECT_EQ(
        lines_with(second.stderr_text(), "Can not grab keyboard, so the game opens in a window"),
        1u)
        << second.stderr_text();
    EXPECT_TRUE(programs_on(x, "xmessage").empty());
    kill(second.pid(), SIGTERM);
    EXPECT_EQ(second.wait_exit(), 0) << second.stderr_text();
    EXPECT_NE(second.read("allegro.cfg").find("fullscreen = 1"), std::string::npos)
        << "the player's choice stays";
    first.key("Escape");
    EXPECT_EQ(first.wait_exit(), 0) << first.stderr_text();
}

// A start-up error shown in the library's box (xmessage on the PATH): SIGTERM closes the box
// and ends the program at once.
TEST(Startup, AnEndSignalClosesTheMessageBoxAndEndsTheProgram)
{
    xvfb x;
    ASSERT_TRUE(x.ok());
    options o;
    o.with_data = false;
    o.environment = {{"PATH", "/usr/bin:/bin"}};
    game g(x, o);
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (g.running() && std::chrono::steady_clock::now() < end &&
           programs_on(x, "xmessage").empty())
        std::this_thread::sleep_for(100ms);
    ASSERT_EQ(programs_on(x, "xmessage").size(), 1u) << "the box is up";
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(g.running()) << "the program waits for the box";
    kill(g.pid(), SIGTERM);
    EXPECT_EQ(g.wait_exit(3s), 1);
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(programs_on(x, "xmessage").empty()) << "the box is gone with it";
}
