// Replays as a player meets them: a battle played and left, found in the Replays list,
// watched at 1x and 16x while the battle waits in the background, and verified by the command
// line; hostile files from the list and from --play show their message and nothing else.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/crc32.h"
#include "game_test.h"
#include "replay/internal/replay_file.h"

using namespace e2e;

namespace {

constexpr int PANEL_TOP = 168;  // the battle's head-up panel fills the rows below

// A message box in the middle: a long outline row in colour 0 with the box's fill below.
bool has_message_box(BITMAP *b)
{
    for (int y = 50; y < 150; y++) {
        int run = 0;
        for (int x = 10; x < 310; x++) {
            run = getpixel(b, x, y) == 0 ? run + 1 : 0;
            if (run >= 60 && getpixel(b, x - 30, y + 1) == 2 && getpixel(b, x - 30, y + 2) == 2)
                return true;
        }
    }
    return false;
}

// The overlay's progress bar: a row across the top of the view outlined in colour 3. Returns
// how many of its inner pixels are filled (colour 5), or -1 when there is no bar.
int progress_filled(BITMAP *b)
{
    for (int y = 4; y < 30; y++) {
        if (count_colour(b, 3, 3, y, 250, y + 1) < 240)
            continue;
        return count_colour(b, 5, 4, y + 1, 250, y + 2);
    }
    return -1;
}

std::string slurp(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ReplayGame : game_test {};

}  // namespace

TEST_F(ReplayGame, ABattleLeftIsWatchedFromTheListAndVerified)
{
    start();
    walk_and_fire_in_a_new_game();
    enter("Escape");  // the battle waits; its recording is saved
    const auto files = replay_copies(g->dir);
    ASSERT_EQ(files.size(), 1u) << "the battle's own copy";
    EXPECT_TRUE(g->has("replays/last.kreplay"));

    for (int i = 0; i < 3; i++)
        press("Down");  // the menu opens on Continue Game: Options, About, Replays
    enter("Return");    // the list
    {
        BITMAP *b = shot("replay-01-list.png");
        ASSERT_NE(b, nullptr);
        EXPECT_GT(count_colour(b, 5, 0, 38, 320, 50), 40) << "the battle's row, selected";
        EXPECT_FALSE(has_message_box(b));
        destroy_bitmap(b);
    }

    enter("Return");  // watch it
    std::this_thread::sleep_for(600ms);
    int filled_at_1x = -1;
    {
        BITMAP *b = shot("replay-02-watch-1x.png");
        ASSERT_NE(b, nullptr);
        EXPECT_GT(count_colour(b, 2, 0, PANEL_TOP, 320, 200), 2000) << "the head-up panel";
        EXPECT_GT(count_colour(b, 2, 254, 2, 318, 66), 50) << "the minimap's floor";
        filled_at_1x = progress_filled(b);
        EXPECT_GE(filled_at_1x, 0) << "the overlay's progress bar";
        EXPECT_GT(count_colour(b, 5, 3, 3, 120, 12), 30) << "the clock and the speed";
        destroy_bitmap(b);
    }
    for (int i = 0; i < 4; i++)
        press("Up");  // 2x, 4x, 8x, 16x
    std::this_thread::sleep_for(800ms);
    {
        BITMAP *b = shot("replay-03-watch-16x.png");
        ASSERT_NE(b, nullptr);
        EXPECT_GT(count_colour(b, 2, 0, PANEL_TOP, 320, 200), 2000);
        EXPECT_GT(progress_filled(b), filled_at_1x) << "16x runs ahead";
        destroy_bitmap(b);
    }
    enter("Escape");  // back to the list
    enter("Escape");  // the main menu, on Continue Game while a battle waits
    enter("Return");  // Continue Game: the battle that waited is still there
    {
        BITMAP *b = shot("replay-04-continued.png");
        ASSERT_NE(b, nullptr);
        EXPECT_GT(count_colour(b, 2, 0, PANEL_TOP, 320, 200), 2000) << "the battle continued";
        destroy_bitmap(b);
    }
    enter("Escape");
    g->key("Escape");
    EXPECT_EQ(g->wait_exit(), 0) << g->stderr_text();

    // The file the battle left agrees with the rules when played headless.
    const std::string verify = output_of("cd '" + g->dir.string() + "' && ./kestrawn --verify '" +
                                         files[0].string() + "' 2>&1; echo \"status $?\"");
    EXPECT_NE(verify.find("ok: "), std::string::npos) << verify;
    EXPECT_NE(verify.find("status 0"), std::string::npos) << verify;
}

namespace {

struct hostile_file {
    const char *name;
    std::function<void(const fs::path &path, const std::string &good)> make;
};

void write(const fs::path &p, const std::string &bytes)
{
    std::ofstream(p, std::ios::binary) << bytes;
}

// A header field changed and the header's checksum made right again: the value alone is wrong.
std::string with_field(std::string b, size_t at, int size, uint32_t v)
{
    for (int i = 0; i < size; i++)
        b[at + i] = static_cast<char>(v >> (8 * i));
    const uint32_t crc = crc32(b.data(), REPLAY_HEADER_SIZE - 4);
    for (int i = 0; i < 4; i++)
        b[REPLAY_HEADER_SIZE - 4 + i] = static_cast<char>(crc >> (8 * i));
    return b;
}

const std::vector<hostile_file> &hostile_files()
{
    static const std::vector<hostile_file> files = {
        {"not a replay",
         [](const fs::path &p, const std::string &) { write(p, "[GFX]\nfullscreen = 0\n"); }},
        {"cut",
         [](const fs::path &p, const std::string &g) { write(p, g.substr(0, g.size() / 2)); }},
        {"flipped header bit",
         [](const fs::path &p, const std::string &g) {
             std::string b = g;
             b[40] ^= 0x04;
             write(p, b);
         }},
        {"flipped block bit",
         [](const fs::path &p, const std::string &g) {
             std::string b = g;
             b[REPLAY_HEADER_SIZE + 9] ^= 0x10;
             write(p, b);
         }},
        {"newer format",
         [](const fs::path &p, const std::string &g) { write(p, with_field(g, 8, 2, 3)); }},
        {"other rules",
         [](const fs::path &p, const std::string &g) { write(p, with_field(g, 12, 4, 7)); }},
        {"absurd tick count",
         [](const fs::path &p, const std::string &g) {
             write(p, with_field(g, 96, 4, 0xFFFFFFFFu));
         }},
        {"FIFO", [](const fs::path &p, const std::string &) { mkfifo(p.c_str(), 0644); }},
        {"directory", [](const fs::path &p, const std::string &) { fs::create_directory(p); }},
    };
    return files;
}

// A sound recording to damage: the one the build made for the idle show.
std::string good_replay()
{
    return slurp(fs::path(KESTRAWN_BUILD_DIR) / "attract.kreplay");
}

}  // namespace

TEST_F(ReplayGame, HostileFilesFromTheCommandLineShowTheirMessageAndLeadToTheMenu)
{
    const std::string good = good_replay();
    ASSERT_GT(good.size(), REPLAY_HEADER_SIZE) << "the build's attract.kreplay";
    for (const hostile_file &h : hostile_files()) {
        SCOPED_TRACE(h.name);
        options o;
        o.prepare = [&](const fs::path &d) { h.make(d / "bad.kreplay", good); };
        o.args = {"--play", "bad.kreplay"};
        start(o);
        std::this_thread::sleep_for(600ms);
        BITMAP *b = shot(std::string("replay-hostile-play-") + h.name + ".png");
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(has_message_box(b)) << "the file's message";
        EXPECT_LT(count_colour(b, 2, 0, PANEL_TOP, 320, 200), 1500) << "no battle behind it";
        destroy_bitmap(b);
        enter("Return");  // the box goes, the main menu comes
        b = shot(std::string("replay-hostile-play-menu-") + h.name + ".png");
        ASSERT_NE(b, nullptr);
        EXPECT_GT(count_colour(b, 2, 100, 100, 220, 140), 1000) << "the main menu's box";
        destroy_bitmap(b);
        g->key("Escape");
        EXPECT_EQ(g->wait_exit(), 0) << g->stderr_text();
        g.reset();
    }
}

TEST_F(ReplayGame, HostileFilesInTheListShowTheirMessageWhenChosen)
{
    const std::string good = good_replay();
    ASSERT_GT(good.size(), REPLAY_HEADER_SIZE);
    const auto &files = hostile_files();
    options o;
    o.prepare = [&](const fs::path &d) {
        fs::create_directories(d / "replays");
        for (size_t i = 0; i < files.size(); i++)
            files[i].make(d / "replays" / ("bad-" + std::to_string(i) + ".kreplay"), good);
    };
    start(o);
    enter("Return");  // the title
    press("Up");
    press("Up");
    enter("Return");  // Replays
    for (size_t i = 0; i < files.size(); i++) {
        SCOPED_TRACE(std::to_string(i));
        enter("Return");  // a box in the list, or the replay screen's box for a bad block
        BITMAP *b = shot("replay-hostile-list-" + std::to_string(i) + ".png");
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(has_message_box(b));
        // The list's own box reaches into the panel's rows; the panel's last rows are its own.
        EXPECT_LT(count_colour(b, 2, 0, 190, 320, 200), 400) << "no battle behind it";
        destroy_bitmap(b);
        enter("Return");  // the box goes: the list again
        b = g->screenshot();
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(has_message_box(b));
        destroy_bitmap(b);
        press("Down");
    }
    enter("Escape");
    g->key("Escape");
    EXPECT_EQ(g->wait_exit(), 0) << g->stderr_text();
}
