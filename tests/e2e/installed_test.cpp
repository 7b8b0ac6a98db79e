// The installed game as a player meets it: the install tree made read-only, the program started
// from a directory of its own with an empty home, a battle played and left; the player's files
// land in the XDG directories and nothing of the game is copied into the home. And an earlier
// install's player directory taken over.
#include <gtest/gtest.h>

#include <set>

#include "game_test.h"

using namespace e2e;

namespace {

struct Installed : game_test {
    fs::path scratch, prefix, home, data_dir, player_dir, config;

    void SetUp() override
    {
        char pattern[] = "/tmp/kestrawn-installed-XXXXXX";
        scratch = mkdtemp(pattern);
        fs::permissions(scratch, fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
        prefix = scratch / "install prefix";  // a space on the way
        home = scratch / "home";
        data_dir = prefix / "share/games/kestrawn";
        player_dir = home / ".local/share/kestrawn";
        config = home / ".config/kestrawn/allegro.cfg";
        ASSERT_EQ(run("'" KESTRAWN_CMAKE "' --install '" KESTRAWN_BUILD_DIR "' --prefix '" +
                      prefix.string() + "' >/dev/null"),
                  0);
        ASSERT_EQ(run("chmod -R a-w '" + prefix.string() + "'"), 0);
        fs::create_directories(home);
    }

    void TearDown() override
    {
        g.reset();
        run("chmod -R u+w '" + scratch.string() + "'");
        if (!std::getenv("KESTRAWN_KEEP_E2E"))
            fs::remove_all(scratch);
    }

    // Started as root, the game runs as nobody (so the read-only tree holds): the home must be
    // that user's.
    void hand_home_over()
    {
        if (geteuid() == 0)
            run("chown -R 65534:65534 '" + home.string() + "'");
    }

    options installed_game(bool writable_dir)
    {
        options o;
        o.program = (prefix / "bin/kestrawn").string();
        o.unprivileged = true;
        o.read_only_dir = !writable_dir;
        if (!writable_dir)
            o.shot_dir = player_dir;
        o.environment = {{"HOME", home.string()}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}};
        return o;
    }

    std::set<std::string> files_in_home()
    {
        std::set<std::string> names;
        for (const auto &e : fs::recursive_directory_iterator(home))
            if (!e.is_directory())
                names.insert(fs::relative(e.path(), home).string());
        return names;
    }
};

}  // namespace

TEST_F(Installed, RunsInPlaceAndKeepsThePlayersFilesInTheXdgDirectories)
{
    hand_home_over();
    start(installed_game(false));
    std::this_thread::sleep_for(1500ms);
    walk_and_fire_in_a_new_game();
    BITMAP *battle = shot("installed-battle.png");
    ASSERT_NE(battle, nullptr) << "no SHOT0000.TGA in " << player_dir << "\n" << g->stderr_text();
    destroy_bitmap(battle);
    enter("Escape");  // the battle paused under the main menu
    press("Escape");  // the program ends, the battle kept
    EXPECT_EQ(g->wait_exit(15s), 0) << g->stderr_text();

    const std::string said = g->stderr_text();
    EXPECT_NE(said.find("screenshots go to " + player_dir.string()), std::string::npos) << said;
    const std::set<std::string> found = files_in_home();
    for (const char *wanted : {".config/kestrawn/allegro.cfg", ".local/share/kestrawn/SHOT0000.TGA",
                               ".local/share/kestrawn/replays/last.kreplay",
                               ".local/share/kestrawn/replays/paused.kreplay"})
        EXPECT_EQ(found.count(wanted), 1u) << wanted;
    for (const std::string &name : found) {
        const std::string base = fs::path(name).filename().string();
        EXPECT_TRUE(base != "kestrawn" && base != "game.dat" && base != "music.it" &&
                    base != "attract.kreplay")
            << "copied into the home: " << name;
    }
    std::string listing;
    for (const std::string &name : found)
        listing += "  " + name + "\n";
    std::printf("the home after a battle:\n%s", listing.c_str());
    EXPECT_EQ(g->read("allegro.cfg"), "") << "nothing in the directory started in";

    // The attract battle, checked from another directory by the installed program.
    const std::string verify = output_of("cd / && env -u DISPLAY HOME='" + home.string() + "' '" +
                                         (prefix / "bin/kestrawn").string() + "' --verify '" +
                                         (data_dir / "attract.kreplay").string() + "' 2>&1");
    EXPECT_EQ(verify.rfind("ok: ", 0), 0u) << verify;

    // Started again from a directory it may write: the screenshot lands there, and the kept
    // battle is still found in the player's replays.
    start_past_title(installed_game(true));
    BITMAP *again = g->screenshot();
    ASSERT_NE(again, nullptr) << "no SHOT0000.TGA in " << g->dir << "\n" << g->stderr_text();
    destroy_bitmap(again);
    press("Escape");
    EXPECT_EQ(g->wait_exit(15s), 0) << g->stderr_text();
    EXPECT_EQ(g->stderr_text().find("screenshots go to"), std::string::npos) << g->stderr_text();
    EXPECT_TRUE(fs::exists(player_dir / "replays/paused.kreplay"));
}

TEST_F(Installed, TakesOverAnEarlierInstallsPlayerDirectory)
{
    fs::create_directories(player_dir / "replays");
    fs::copy_file(fs::path(KESTRAWN_BUILD_DIR) / "kestrawn", player_dir / "kestrawn");
    fs::copy_file(fs::path(KESTRAWN_BUILD_DIR) / "game.dat", player_dir / "game.dat");
    fs::copy_file(fs::path(KESTRAWN_BUILD_DIR) / "attract.kreplay",
                  player_dir / "replays/mine.kreplay");
    std::ofstream(player_dir / "allegro.cfg") << "[SYSTEM]\ndisplay_framerate = 1\n";
    std::ofstream(player_dir / "SHOT0000.TGA") << "an old picture";
    hand_home_over();

    start(installed_game(true));
    press("Escape");  // the title card: the program ends
    EXPECT_EQ(g->wait_exit(15s), 0) << g->stderr_text();

    EXPECT_NE(g->stderr_text().find("settings moved to " + config.string()), std::string::npos)
        << g->stderr_text();
    std::ifstream in(config);
    std::stringstream settings;
    settings << in.rdbuf();
    EXPECT_NE(settings.str().find("display_framerate = 1"), std::string::npos) << settings.str();
    for (const char *gone : {"kestrawn", "game.dat", "allegro.cfg"})
        EXPECT_FALSE(fs::exists(player_dir / gone)) << gone;
    EXPECT_TRUE(fs::exists(player_dir / "replays/mine.kreplay"));
    EXPECT_TRUE(fs::exists(player_dir / "SHOT0000.TGA"));
}
