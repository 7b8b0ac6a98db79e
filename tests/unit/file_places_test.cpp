// Where the game finds its files: in place beside the program, or installed with the data in
// the data directory and a player's files in the XDG directories; and the take-over of the
// directory an earlier install's launcher kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/paths.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A tree as an install leaves it: prefix/games/ and prefix/share/games/kestrawn/game.dat.
struct installed_tree {
    temp_dir t;
    std::string program_dir, data_dir;
    installed_tree()
    {
        // Both directories keep their trailing slash, so a file name can be appended directly, as
        // in program_dir + "game.dat".
        program_dir = t.file("games/");
        data_dir = t.file("share/games/kestrawn/");
        fs::create_directories(program_dir);
        fs::create_directories(data_dir);
        t.write("share/games/kestrawn/game.dat", "data");
        t.write("share/games/kestrawn/music.it", "installed music");
    }
    // The home and the two XDG values come in as arguments, so a test can try any combination
    // without touching the process's environment. The data directory is given relative to the
    // program: games/ followed by ../share/games/kestrawn leads to data_dir.
    file_places find(const char *home, const char *config_home, const char *data_home) const
    {
        return find_file_places(program_dir, "../share/games/kestrawn", home, config_home,
                                data_home);
    }
};

TEST(FilePlaces, InPlaceWhenGameDatIsBesideTheProgramOrNowhereElse)
{
    installed_tree tree;
    tree.t.write("games/game.dat", "a build run in place");
    // The first value leads to the installed game.dat, the second to no directory at all. Both
    // must give the same places, which shows that data beside the program wins even when installed
    // data exists.
    for (const char *data_from : {"../share/games/kestrawn", "../nowhere"}) {
        SCOPED_TRACE(data_from);
        const file_places p = find_file_places(tree.program_dir, data_from, "/home/p", "/c", "/d");
        EXPECT_FALSE(p.installed);
        EXPECT_EQ(p.config, tree.program_dir + "allegro.cfg");
        EXPECT_EQ(p.data, tree.program_dir + "game.dat");
        EXPECT_EQ(p.music, "music.it") << "the current directory's";
        EXPECT_EQ(p.replays, "") << "beside the settings";
    }
    fs::remove(tree.t.file("games/game.dat"));
    const file_places missing = find_file_places(tree.program_dir, "../nowhere", "/h", "/c", "/d");
    EXPECT_FALSE(missing.installed) << "no data anywhere: the designed place, to say it is missing";
    EXPECT_EQ(missing.data, tree.program_dir + "game.dat");
}

TEST(FilePlaces, InstalledUsesTheXdgDirectoriesAndFallsBackToTheHome)
{
    installed_tree tree;
    struct case_ {
        const char *home, *config_home, *data_home;
        std::string config_dir, player_dir;
    };
    // In order: unset, empty, absolute and relative values. Only the absolute pair is used as
    // given; the other three must end at the same defaults under the home.
    const case_ cases[] = {
        {"/home/p", nullptr, nullptr, "/home/p/.config/kestrawn", "/home/p/.local/share/kestrawn"},
        {"/home/p", "", "", "/home/p/.config/kestrawn", "/home/p/.local/share/kestrawn"},
        {"/home/p", "/x/conf", "/x/data", "/x/conf/kestrawn", "/x/data/kestrawn"},
        {"/home/p", "relative/conf", "data", "/home/p/.config/kestrawn",
         "/home/p/.local/share/kestrawn"},  // relative ones are ignored
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(std::string(c.config_home ? c.config_home : "(unset)"));
        const file_places p = tree.find(c.home, c.config_home, c.data_home);
        EXPECT_TRUE(p.installed);
        EXPECT_EQ(p.config_dir, c.config_dir);
        EXPECT_EQ(p.config, c.config_dir + "/allegro.cfg");
        EXPECT_EQ(p.player_dir, c.player_dir);
        EXPECT_EQ(p.replays, c.player_dir + "/replays");
        // Both sides are normalised because a path built from the relative data directory may
        // still hold "games/../share", which differs as text from data_dir but names the same
        // file.
        EXPECT_EQ(fs::weakly_canonical(p.data), fs::weakly_canonical(tree.data_dir + "game.dat"));
        EXPECT_EQ(fs::weakly_canonical(p.music), fs::weakly_canonical(tree.data_dir + "music.it"));
    }
    // No HOME: the password database's home, as the XDG rules leave it to the system.
    const file_places no_home = tree.find(nullptr, nullptr, nullptr);
    ASSERT_TRUE(no_home.installed);
    // rfind with position 0 can only match at the very start, so 0 means the path is absolute. The
    // home itself depends on the machine running the test, so only the shape of the path is
    // checked.
    EXPECT_EQ(no_home.config_dir.rfind('/', 0), 0u) << no_home.config_dir;
    EXPECT_NE(no_home.config_dir.find("/.config/kestrawn"), std::string::npos)
        << no_home.config_dir;
}

TEST(FilePlaces, APlayersOwnMusicComesBeforeTheInstalledOne)
{
    installed_tree tree;
    const std::string data_home = tree.t.file("data");
    fs::create_directories(data_home + "/kestrawn");
    // The installed music.it exists as well, so the result shows which one is preferred and not
    // merely which one was found.
    tree.t.write("data/kestrawn/music.it", "mine");
    const file_places p = tree.find("/h", nullptr, data_home.c_str());
    EXPECT_EQ(p.music, data_home + "/kestrawn/music.it");
}

TEST(FilePlaces, MakeDirectoriesMakesTheMissingParents)
{
    temp_dir t;
    EXPECT_EQ(make_directories(t.file("a/b/c")), 0);
    EXPECT_TRUE(fs::is_directory(t.file("a/b/c")));
    EXPECT_EQ(make_directories(t.file("a/b/c")), 0) << "already there";
    t.write("file", "x");
    // A regular file in the middle of the path must make the call fail. When the file is the last
    // component, the call must report ENOTDIR and not take the existing name for a finished
    // directory.
    EXPECT_NE(make_directories(t.file("file/d")), 0);
    EXPECT_EQ(make_directories(t.file("file")), ENOTDIR);
}

// An earlier launcher's directory: the copied program and data, its checksum notes, the
// settings, replays and screenshots beside them.
struct earlier_install : installed_tree {
    std::string old;
    file_places places;
    earlier_install()
    {
        const std::string data_home = t.file("data");
        // This is also the player directory that find gives for the same data_home, so replays are
        // already where the installed game looks. The settings belong under config/kestrawn and
        // have to move.
        old = data_home + "/kestrawn/";
        // Creates the old directory too, which the writes below need because an ofstream doesn't
        // create directories.
        fs::create_directories(old + "replays");
        for (const char *name : {"kestrawn", "game.dat", "attract.kreplay", ".kestrawn.installed",
                                 ".game.dat.installed", ".attract.kreplay.installed"})
            write(name, "an earlier copy");
        write("allegro.cfg", "[SYSTEM]\nhue = 3\n");
        write("replays/battle.kreplay", "a replay");
        write("SHOT0000.TGA", "a picture");
        // Worked out before any test adds a music.it to the old directory, so places.music names
        // the installed module.
        places = find("/h", t.file("config").c_str(), data_home.c_str());
    }
    void write(const std::string &name, const std::string &text) const
    {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the next call looks at it.
        std::ofstream(old + name, std::ios::binary) << text;
    }
    // A file that can't be opened reads as an empty string, so an expected non-empty text also
    // proves that the file exists.
    std::string read(const std::string &path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs the take-over and returns what it reported. The stream must be closed before text and
    // size are read, since they are only brought up to date by a flush or close. The buffer then
    // belongs to the caller, so it is copied and freed.
    std::string take_over()
    {
        char *text = nullptr;
        size_t size = 0;
        FILE *err = open_memstream(&text, &size);
        take_over_earlier_install(places, err);
        std::fclose(err);
        std::string said(text, size);
        std::free(text);
        return said;
    }
};

TEST(FilePlaces, TakeOverMovesTheSettingsAndRemovesTheCopiesOnce)
{
    earlier_install e;
    e.write("music.it", "the launcher's copy of an older music");
    // Reading through standard input keeps the file name out of cksum's output, leaving the
    // checksum and the size. This music differs from the installed module, so the matching note is
    // what marks it as the launcher's copy and lets it be removed.
    ASSERT_EQ(std::system(
                  ("cksum < '" + e.old + "music.it' > '" + e.old + ".music.it.installed'").c_str()),
              0);
    const std::string said = e.take_over();
    EXPECT_NE(said.find("settings moved to " + e.places.config), std::string::npos) << said;
    EXPECT_EQ(e.read(e.places.config), "[SYSTEM]\nhue = 3\n");
    for (const char *gone : {"kestrawn", "game.dat", "attract.kreplay", "allegro.cfg", "music.it",
                             ".kestrawn.installed", ".music.it.installed"})
        EXPECT_FALSE(fs::exists(e.old + gone)) << gone;
    EXPECT_EQ(e.read(e.old + "replays/battle.kreplay"), "a replay") << "already in place";
    EXPECT_TRUE(fs::exists(e.old + "SHOT0000.TGA"));

    // The first run removed the copied program, so a second one must say nothing and leave even a
    // new settings file alone.
    e.write("allegro.cfg", "written later by someone");
    EXPECT_EQ(e.take_over(), "") << "once: the copied program was the mark";
    EXPECT_TRUE(fs::exists(e.old + "allegro.cfg"));
}

TEST(FilePlaces, TakeOverKeepsThePlayersMusicAndSettingsAlreadyThere)
{
    struct case_ {
        const char *what, *music;
        bool kept;
    };
    // No checksum note is written for the music here, so the outcome rests on its content: "my own
    // module" differs from the installed file and stays, while "installed music" is identical and
    // goes.
    const case_ cases[] = {
        {"the player's own", "my own module", true},
        {"the installed one", "installed music", false},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh install, because a take-over removes the copied program that a
        // later one would look for.
        earlier_install e;
        e.write("music.it", c.music);
        // The settings directory has to exist before the stream below can create a file in it.
        fs::create_directories(e.places.config_dir);
        std::ofstream(e.places.config) << "newer settings";
        const std::string said = e.take_over();
        EXPECT_EQ(fs::exists(e.old + "music.it"), c.kept);
        // With settings on both sides neither file may be overwritten or lost: the newer one stays
        // in use and the old one stays in its directory.
        EXPECT_EQ(e.read(e.places.config), "newer settings");
        EXPECT_EQ(e.read(e.old + "allegro.cfg"), "[SYSTEM]\nhue = 3\n");
        EXPECT_NE(said.find("allegro.cfg stays where it is"), std::string::npos) << said;
        // The program copy goes even though the old settings stay, so the take-over still happens
        // only once.
        EXPECT_FALSE(fs::exists(e.old + "kestrawn"));
    }
}

}  // namespace
