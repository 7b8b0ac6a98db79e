// The installed game as a player meets it: make install's tree made read-only, the launcher
// started twice from two different directories, settings and screenshots kept in the
// player's own directory, and the second start reading back what the first one saved.
#include <gtest/gtest.h>

#include "harness.h"

using namespace e2e;

namespace {

const char *const NOBODY_PATH = "/usr/local/bin:/usr/bin:/bin";

// Pixels of the region whose colour index lies outside the game's six shades: the frame
// rate is printed on a black box, the only colour the game draws outside them.
int off_ramp_pixels(BITMAP *b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            n += getpixel(b, x, y) > 5;
    return n;
}

// The main menu: its box (colour 2) in the middle of the picture.
bool shows_menu_box(BITMAP *b)
{
    int box = 0;
    for (int y = 100; y < 140; y++)
        for (int x = 100; x < 220; x++)
            box += getpixel(b, x, y) == 2;
    return box > 1000;
}

struct Installed : ::testing::Test {
    xvfb x;
    fs::path scratch, prefix, home, user_dir;

    void SetUp() override
    {
        ASSERT_TRUE(x.ok());
        char pattern[] = "/tmp/kestrawn-installed-XXXXXX";
        scratch = mkdtemp(pattern);
        fs::permissions(scratch, fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
        prefix = scratch / "install prefix";  // a space on the way
        home = scratch / "home";
        user_dir = home / ".local/share/kestrawn";
        ASSERT_EQ(run("'" KESTRAWN_CMAKE "' --install '" KESTRAWN_BUILD_DIR "' --prefix '" +
                      prefix.string() + "' >/dev/null"),
                  0);
        ASSERT_EQ(run("chmod -R a-w '" + prefix.string() + "'"), 0);
        fs::create_directories(home);
        // Started as root, the game runs as nobody (so the read-only tree holds): the
        // home must be that user's.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(home.c_str(), 65534, 65534), 0);
        }
    }

    void TearDown() override
    {
        run("chmod -R u+w '" + scratch.string() + "'");
        if (!std::getenv("KESTRAWN_KEEP_E2E"))
            fs::remove_all(scratch);
    }

    options launcher(const std::string &xdg_data_home)
    {
        options o;
        o.program = (prefix / "bin/kestrawn").string();
        o.unprivileged = true;
        o.shot_dir = user_dir;
        o.environment = {
            {"HOME", home.string()}, {"XDG_DATA_HOME", xdg_data_home}, {"PATH", NOBODY_PATH}};
        return o;
    }

    std::string user_file(const std::string &name)
    {
        std::ifstream in(user_dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

}  // namespace

TEST_F(Installed, LauncherKeepsSettingsAndScreenshotsInThePlayersDirectory)
{
    {
        // First start: XDG_DATA_HOME empty, so the launcher falls back to ~/.local/share.
        game g(x, launcher(""));
        ASSERT_TRUE(g.wait_window(20s)) << "exit status " << g.wait_exit(0ms) << "\n"
                                        << g.stderr_text() << g.read("stdout.txt");
        std::this_thread::sleep_for(2200ms);
        BITMAP *title = g.screenshot();  // F12 also skips the title card
        ASSERT_NE(title, nullptr) << "no SHOT0000.TGA in " << user_dir;
        destroy_bitmap(title);
        std::this_thread::sleep_for(700ms);
        BITMAP *menu = g.screenshot();
        ASSERT_NE(menu, nullptr);
        g.keep_png(g.last_shot, "installed-first-start.png");
        EXPECT_TRUE(shows_menu_box(menu));
        EXPECT_EQ(off_ramp_pixels(menu, 0, 0, 64, 8), 0) << "no frame rate shown by default";
        destroy_bitmap(menu);

        // Options, System, "Show Framerate": no -> yes; back to the main menu and Exit.
        for (const char *key :
             {"Down", "Return", "Down", "Down", "Down", "Return", "Right", "Escape", "Escape"}) {
            g.key(key);
            std::this_thread::sleep_for(
                std::string(key) == "Down" || std::string(key) == "Right" ? 150ms : 700ms);
        }
        g.key("Escape");
        EXPECT_EQ(g.wait_exit(15s), 0) << g.stderr_text();

        const std::string said = g.stderr_text();
        EXPECT_NE(said.find("no sound card found; the game runs silent"), std::string::npos)
            << said;
        EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
        EXPECT_FALSE(g.has("allegro.cfg"));
        EXPECT_FALSE(g.has("SHOT0000.TGA")) << "screenshots go to the player's directory";
    }
    EXPECT_NE(user_file("allegro.cfg").find("display_framerate = 1"), std::string::npos)
        << user_file("allegro.cfg");
    EXPECT_TRUE(fs::exists(user_dir / "SHOT0001.TGA"));
    EXPECT_FALSE(fs::exists(prefix / "lib/kestrawn/allegro.cfg"));

    {
        // Second start from another directory, XDG_DATA_HOME named: the same directory.
        game g(x, launcher((home / ".local/share").string()));
        g.shots_taken = 2;  // numbering goes on after the first start's two
        ASSERT_TRUE(g.wait_window(20s)) << "exit status " << g.wait_exit(0ms) << "\n"
                                        << g.stderr_text();
        std::this_thread::sleep_for(2200ms);
        BITMAP *title = g.screenshot();
        ASSERT_NE(title, nullptr) << "no SHOT0002.TGA in " << user_dir;
        destroy_bitmap(title);
        std::this_thread::sleep_for(700ms);
        BITMAP *menu = g.screenshot();
        ASSERT_NE(menu, nullptr);
        g.keep_png(g.last_shot, "installed-second-start.png");
        EXPECT_TRUE(shows_menu_box(menu));
        EXPECT_GT(off_ramp_pixels(menu, 0, 0, 64, 8), 40)
            << "the frame rate, read back from allegro.cfg";
        destroy_bitmap(menu);
        g.key("Escape");
        EXPECT_EQ(g.wait_exit(15s), 0) << g.stderr_text();
    }
    // A start that had not read the file would have written the default 0 back at exit.
    EXPECT_NE(user_file("allegro.cfg").find("display_framerate = 1"), std::string::npos);
}

// The player's own music.it is theirs: kept whether it was there before the first start or
// put over the launcher's copy later. The launcher's own earlier copies still follow the
// install, and a file the player removed comes back.
TEST_F(Installed, LauncherKeepsThePlayersOwnMusic)
{
    const std::string own = "my own module, not the installed one";
    auto start_and_quit = [&] {
        game g(x, launcher(""));
        ASSERT_TRUE(g.wait_window(20s)) << "exit status " << g.wait_exit(0ms) << "\n"
                                        << g.stderr_text();
        g.key("Escape");
        EXPECT_EQ(g.wait_exit(15s), 0) << g.stderr_text();
    };
    auto same_as_installed = [&](const std::string &name) {
        return run("cmp -s '" + (prefix / "lib/kestrawn" / name).string() + "' '" +
                   (user_dir / name).string() + "'") == 0;
    };
    auto put = [&](const std::string &name, const std::string &text) {
        std::ofstream(user_dir / name, std::ios::trunc) << text;
        run("chown -R 65534:65534 '" + (home / ".local").string() + "' 2>/dev/null");
    };

    fs::create_directories(user_dir);
    put("music.it", own);
    start_and_quit();
    EXPECT_EQ(user_file("music.it"), own) << "there before the first start";
    EXPECT_TRUE(same_as_installed("game.dat"));

    fs::remove(user_dir / "music.it");
    start_and_quit();
    EXPECT_TRUE(same_as_installed("music.it")) << "removed: the installed music again";

    put("music.it", own);
    // game.dat as an earlier install's launcher left it: its own copy, noted as such.
    put("game.dat", "an earlier install's data");
    run("cksum < '" + (user_dir / "game.dat").string() + "' > '" +
        (user_dir / ".game.dat.installed").string() + "'");
    start_and_quit();
    EXPECT_EQ(user_file("music.it"), own) << "put over the launcher's copy";
    EXPECT_TRUE(same_as_installed("game.dat"));
}

// A disk too full for the copies: the launcher stops with a message and leaves no partial
// copy holding the space a later start needs.
TEST_F(Installed, LauncherOnAFullDiskLeavesNoPartialCopy)
{
    const fs::path small = scratch / "small";
    fs::create_directories(small);
    if (run("mount -t tmpfs -o size=1m,mode=0777 tmpfs '" + small.string() + "' 2>/dev/null") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    game g(x, launcher(small.string()));
    const int status = g.wait_exit(20s);
    const std::vector<std::string> left = [&] {
        std::vector<std::string> names;
        for (const auto &e : fs::recursive_directory_iterator(small))
            if (e.path().filename().string().find(".new.") != std::string::npos)
                names.push_back(e.path().filename().string());
        return names;
    }();
    const std::string said = g.stderr_text();
    run("umount '" + small.string() + "'");
    EXPECT_EQ(status, 1) << said;
    EXPECT_NE(said.find("kestrawn: could not copy"), std::string::npos) << said;
    EXPECT_EQ(left, std::vector<std::string>{});
}
