// Damaged game.dat and music.it in the real program: a bad data file ends the start with a
// clear message and status 1; a bad module leaves the game running without music.
#include <gtest/gtest.h>

#include <random>

#include <sys/stat.h>

#include "harness.h"
#include "hostile_fixtures.h"

using namespace e2e;

namespace {

// A file that can't be opened gives an empty string, not an error, so the tests that cut the
// result at fixed offsets check its size first.
std::string file_bytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Takes the low eight bits of each generator output. A fixed seed gives the same bytes on every
// run, so a failing case can be repeated.
std::string random_bytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char &c : s)
        c = static_cast<char>(gen() & 0xff);
    return s;
}

// Starts the game, goes from the title to the menu and quits: the run of a silent game.
void expect_silent_game_that_quits(game &g)
{
    // A failed ASSERT returns from this helper only; the calling test carries on with its own
    // checks after it.
    ASSERT_TRUE(g.wait_window()) << g.stderr_text();
    std::this_thread::sleep_for(1500ms);  // the title tune would be playing now
    EXPECT_TRUE(g.running());
    g.key("space");
    std::this_thread::sleep_for(700ms);
    BITMAP *menu = g.screenshot();
    EXPECT_NE(menu, nullptr) << "the menu runs";
    if (menu)
        destroy_bitmap(menu);
    g.key("Escape");
    // wait_exit gives -1 when the time runs out, so a game that hangs fails here just as one that
    // ends with an error does.
    EXPECT_EQ(g.wait_exit(), 0) << g.read("stdout.txt") << g.stderr_text();
}

}  // namespace

TEST(HostileData, BadDataFileEndsWithTheMessageAndStatusOne)
{
    const std::string good = file_bytes(fs::path(KESTRAWN_BUILD_DIR) / "game.dat");
    ASSERT_GT(good.size(), 1000u);
    std::string wrong_kind = good;
    // The replacement is as long as the text it overwrites, so everything after it keeps its
    // offset and only the kind is wrong.
    wrong_kind.replace(wrong_kind.find("BMP "), 4, "XXXX");  // object 0 is no picture
    std::string few = good;
    // The length 4 is needed because the literal starts with zero bytes: without it the string
    // would be empty, and replace would delete the four bytes and shift the rest. Most significant
    // byte first, 00 00 00 0a is 10.
    few.replace(8, 4, std::string("\0\0\0\x0a", 4));  // 10 objects of 57

    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 12)},
        {"cut in the first object", good.substr(0, 200)},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"last byte missing", good.substr(0, good.size() - 1)},
        {"random bytes", random_bytes(65536, 11)},
        {"header then random bytes", good.substr(0, 12) + random_bytes(65536, 12)},
        {"wrong kind of object", wrong_kind},
        {"too few objects", few},
    };
    xvfb x;
    ASSERT_TRUE(x.ok());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        options o;
        // Only the address is handed over, so the bytes must outlive the game; they belong to the
        // table, which lasts for the whole test. The empty case is still a non-null pointer and so
        // differs from leaving the option unset.
        o.data_bytes = &c.bytes;
        game g(x, o);
        EXPECT_EQ(g.wait_exit(), 1);
        // Both streams are joined, so the message counts whichever one it was printed to.
        const std::string said = g.read("stdout.txt") + g.stderr_text();
        EXPECT_NE(said.find("Error: can't load data"), std::string::npos) << said;
        EXPECT_FALSE(g.has("allegro.cfg"));
    }
}

TEST(HostileData, BadMusicModuleLeavesASilentGame)
{
    const std::string good = file_bytes(fs::path(KESTRAWN_BUILD_DIR) / "music.it");
    ASSERT_GT(good.size(), 1000u);
    const struct {
        const char *name;
        std::string storage;  // ignored for "missing": no music.it at all
    } cases[] = {
        {"missing", ""},
        {"empty", ""},
        {"header only", good.substr(0, 192)},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"random bytes", random_bytes(65536, 21)},
        {"header then random bytes", good.substr(0, 192) + random_bytes(65536, 22)},
    };
    xvfb x;
    ASSERT_TRUE(x.ok());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        options o;
        // Made a std::string because == on two char pointers would compare addresses. "missing"
        // and "empty" hold the same storage, and this branch is what tells no file from a file of
        // zero length.
        if (std::string(c.name) == "missing")
            o.with_music = false;
        else
            o.music_bytes = &c.storage;
        game g(x, o);
        expect_silent_game_that_quits(g);
        // No config was supplied, so the file can only come from the game saving its settings.
        EXPECT_TRUE(g.has("allegro.cfg"));
    }
}

namespace {

// What the game left in its directory beside what the run put there and its own files.
std::vector<std::string> strangers(game &g)
{
    std::vector<std::string> found;
    // Looks at the top level only; what lies inside bin is not examined.
    for (const auto &entry : fs::directory_iterator(g.dir)) {
        const std::string name = entry.path().filename().string();
        // find must return 0 for a screenshot, so a name with SHOT further along is still
        // reported.
        if (name != "kestrawn" && name != "game.dat" && name != "music.it" &&
            name != "allegro.cfg" && name != "bin" && name != "stdout.txt" &&
            name != "stderr.txt" && name.find("SHOT") != 0)
            found.push_back(name);
    }
    return found;
}

}  // namespace

TEST(HostileData, EveryFaultOfTheDataLoaderEndsWithTheMessage)
{
    const std::string good = file_bytes(fs::path(KESTRAWN_BUILD_DIR) / "game.dat");
    xvfb x;
    ASSERT_TRUE(x.ok());
    for (const hostile::fixture &f : hostile::data_fixtures(good)) {
        if (f.unchecked.empty())
            continue;  // the faults the loader shows; the headless tests take the rest
        SCOPED_TRACE(f.name);
        options o;
        o.data_bytes = &f.bytes;
        game g(x, o);
        EXPECT_EQ(g.wait_exit(), 1);
        const std::string said = g.read("stdout.txt") + g.stderr_text();
        EXPECT_NE(said.find("Error: can't load data"), std::string::npos) << said;
    }
}

TEST(HostileData, EveryFaultOfTheModuleLibraryLeavesASilentGame)
{
    const std::string good = file_bytes(fs::path(KESTRAWN_BUILD_DIR) / "music.it");
    xvfb x;
    ASSERT_TRUE(x.ok());
    for (const hostile::fixture &f : hostile::module_fixtures(good)) {
        // Runs the fixtures with a non-empty unchecked, plus this one by name, whatever its
        // unchecked holds.
        if (f.unchecked.empty() && f.name != "huge sample length")
            continue;
        SCOPED_TRACE(f.name);
        options o;
        o.music_bytes = &f.bytes;
        game g(x, o);
        expect_silent_game_that_quits(g);
        // One line of ours; the sound library may add its own when there is no card.
        const std::string said = g.stderr_text();
        std::istringstream lines(said);
        int about_music = 0;
        // Adds 1 for each line that names the file, however often the name occurs in it.
        for (std::string line; std::getline(lines, line);)
            about_music += line.find("music.it") != std::string::npos;
        // Exactly one: 0 would mean the music was dropped without a word, 2 that the complaint was
        // repeated.
        EXPECT_EQ(about_music, 1) << said;
        EXPECT_EQ(strangers(g), std::vector<std::string>{}) << "no file written, no dupentry.txt";
    }
}

TEST(HostileData, AFifoInPlaceOfAFileDoesNotHang)
{
    xvfb x;
    ASSERT_TRUE(x.ok());
    {
        SCOPED_TRACE("game.dat");
        options o;
        // Keeps the name free, since mkfifo fails when the path already exists.
        o.with_data = false;
        // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait
        // forever; the wait for exit below would then return -1 instead of 1.
        o.prepare = [](const fs::path &d) { mkfifo((d / "game.dat").c_str(), 0644); };
        game g(x, o);
        EXPECT_EQ(g.wait_exit(), 1);
        const std::string said = g.read("stdout.txt") + g.stderr_text();
        EXPECT_NE(said.find("Error: can't load data"), std::string::npos) << said;
    }
    {
        SCOPED_TRACE("music.it");
        options o;
        o.with_music = false;
        o.prepare = [](const fs::path &d) { mkfifo((d / "music.it").c_str(), 0644); };
        game g(x, o);
        // Reaching the window, the menu and a normal exit shows that the FIFO held up none of
        // them.
        expect_silent_game_that_quits(g);
    }
}
