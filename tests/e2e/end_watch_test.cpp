// After a battle, as a player meets it: W on the end box plays the battle's last seconds at
// half speed and comes back to the end box by itself, Escape comes back at once; the Replays
// list sorts by time survived and by kills with S and shows a slowed battle's game speed.
#include <gtest/gtest.h>

#include <chrono>

#include "game_test.h"
#include "replay/internal/replay_file.h"

using namespace e2e;

namespace {

// Left alone, the player of battle 6 is shot down after 25.7 s.
constexpr const char *SEED = "6";
constexpr int END_TICK_GUESS = 2571;

// The overlay's progress bar of a battle played back: its outline runs in colour 3 across the
// top of the view from x 3 to 250. The share of it filled (colour 5), or -1 without a bar.
double progress(BITMAP *b)
{
    for (int y = 4; y < 30; y++)
        if (count_colour(b, 3, 3, y, 250, y + 1) >= 240)
            return (count_colour(b, 5, 4, y + 1, 250, y + 2) + 1) / 247.0;
    return -1;
}

// The figures' box under the end box holds three lines of text (colour 5 on colour 3), the third
// the end box's keys, down to row 178.
int figure_text(BITMAP *b, int y0, int y1)
{
    return count_colour(b, 5, 60, y0, 260, y1);
}

// The battle screen's own picture with its end box, not a watch's last seconds (whose world
// draws an end box too) nor a stage of the transition between the two: no progress bar, and
// the figures' box, which only the battle screen draws, with its top and bottom edges whole
// in colour 0 on rows 144 and 178.
bool shows_end_box_screen(BITMAP *b)
{
    return progress(b) < 0 && shows_end_box(b) && count_colour(b, 0, 53, 144, 267, 145) > 200 &&
           count_colour(b, 0, 53, 178, 267, 179) > 200;
}

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t)
{
    return std::chrono::duration<double>(clock_type::now() - t).count();
}

using EndWatch = game_test;

}  // namespace

TEST_F(EndWatch, WPlaysTheLastSecondsAtHalfSpeedThenTheEndBoxIsBack)
{
    options o;
    o.args = {"--seed", SEED};
    start_past_title(o);
    g->key("Return");  // New Game; nothing held from here on
    BITMAP *end = shot_when(shows_end_box, 60s, "end-watch-01-end-box.png");
    ASSERT_NE(end, nullptr) << "the battle never ended";
    EXPECT_GT(figure_text(end, 144, 178), 300) << "the figures and the keys' line";
    EXPECT_EQ(progress(end), -1);
    destroy_bitmap(end);

    g->hold("w", 120ms);
    const auto pressed = clock_type::now();
    BITMAP *a =
        shot_when([](BITMAP *s) { return progress(s) >= 0; }, 10s, "end-watch-02-watching.png");
    const double at_a = seconds_since(pressed);
    ASSERT_NE(a, nullptr) << "the replay's overlay never came";
    const double share_a = progress(a);
    EXPECT_FALSE(shows_end_box(a)) << "15 s before the end the battle was running";
    destroy_bitmap(a);

    // W saved the recording as it stood: its length and end give where the watch runs.
    replay_header h;
    std::string why;
    ASSERT_EQ(read_replay_header_file((g->dir / "replays/last.kreplay").c_str(), h, why),
              replay_status::ok)
        << why;
    ASSERT_GE(h.end_tick, 0);
    EXPECT_NEAR(h.end_tick, END_TICK_GUESS, 1) << "the battle left alone";
    const double length = h.tick_count;
    const double start = h.end_tick - 15 * 100;
    const double stop = std::min<double>(h.end_tick + 1 + 2 * 100, h.tick_count);
    const double tick_a = share_a * length;
    std::this_thread::sleep_for(4000ms);
    BITMAP *b = shot("end-watch-03-watching-later.png");
    const double at_b = seconds_since(pressed);
    ASSERT_NE(b, nullptr);
    const double tick_b = progress(b) * length;
    destroy_bitmap(b);
    // One bar pixel is about length / 247 ticks; the shots' timing adds a little.
    const double pixel = length / 247;
    // The watch starts once its entry (saving, rebuilding) is done, which a loaded machine
    // takes its time over: it is at most as far on as if it had started at the press.
    EXPECT_GE(tick_a, start - 3 * pixel - 30) << "starts 15 s before the end";
    EXPECT_LE(tick_a, start + 50 * at_a + 3 * pixel + 30) << "starts 15 s before the end";
    const double rate = (tick_b - tick_a) / (at_b - at_a);
    EXPECT_NEAR(rate, 50, 12) << "recorded ticks a second: half of 100";

    // Back by itself once the watch has passed the end by 2 s.
    const double due = (stop - start) / 50;
    BITMAP *back = shot_when(shows_end_box_screen, 60s, "end-watch-04-back-at-the-end-box.png");
    ASSERT_NE(back, nullptr) << "never came back";
    // The screen's entry and the transitions, and a screenshot every second or so, come on top.
    EXPECT_GT(seconds_since(pressed), due - 1) << "back before the watch was done";
    EXPECT_LT(seconds_since(pressed), due + 6) << "back long after the watch was done";
    EXPECT_GT(figure_text(back, 144, 178), 300) << "the ended battle's own end box";
    destroy_bitmap(back);

    // Escape leaves the next watch at once.
    g->hold("w", 120ms);
    BITMAP *again = shot_when([](BITMAP *s) { return progress(s) >= 0; }, 10s,
                              "end-watch-05-watching-again.png");
    ASSERT_NE(again, nullptr) << "the second watch never started";
    destroy_bitmap(again);
    g->hold("Escape", 120ms);
    const auto escaped = clock_type::now();
    BITMAP *left = shot_when(shows_end_box_screen, 10s, "end-watch-06-escape.png");
    ASSERT_NE(left, nullptr) << "Escape did not leave the watch";
    // The watch runs 34 s: back within seconds is Escape's doing.
    EXPECT_LT(seconds_since(escaped), 5) << "Escape left the watch late";
    destroy_bitmap(left);

    g->hold("Escape", 120ms);  // the end box's Escape: the main menu
    std::this_thread::sleep_for(800ms);
    g->key("Escape");
    EXPECT_EQ(g->wait_exit(), 0) << g->stderr_text();
}

namespace {

// The rows of the list: text in colours 4 and 5 (the chosen row) from x 14 to 305, each row
// one small-font line and its gap from y 40.
constexpr int LIST_TOP = 40;
constexpr int ROW_HEIGHT = 10;

std::vector<bool> row_text(BITMAP *b, int row, int x0 = 14, int x1 = 306)
{
    std::vector<bool> on;
    const int y0 = LIST_TOP + row * ROW_HEIGHT;
    for (int y = y0; y < y0 + ROW_HEIGHT - 1; y++)
        for (int x = x0; x < x1; x++) {
            const int c = getpixel(b, x, y);
            on.push_back(c == 4 || c == 5);
        }
    return on;
}

int lit(const std::vector<bool> &v)
{
    int n = 0;
    for (bool on : v)
        n += on;
    return n;
}

// A recorded battle's file with the list's facts changed: when, how long, what end, kills.
void write_battle(const fs::path &path, const replay &base, int64_t recorded_at, int32_t end_tick,
                  uint32_t kills, uint32_t speed)
{
    replay r = base;
    r.header.recorded_at = recorded_at;
    r.header.end_tick = end_tick;
    r.header.result = replay_result::lost;
    r.header.kills = kills;
    r.header.game_speed = speed;
    std::string bytes;
    ASSERT_TRUE(write_replay_bytes(r, bytes));
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST_F(EndWatch, SInTheReplaysListSortsByTimeThenKillsAndASlowedBattleShowsItsSpeed)
{
    replay base;
    std::string why;
    ASSERT_EQ(read_replay_file(KESTRAWN_BUILD_DIR "/attract.kreplay", base, why), replay_status::ok)
        << why;
    options o;
    o.prepare = [&](const fs::path &dir) {
        fs::create_directories(dir / "replays");
        // Newer, 5 s and 9 kills; older, 50 s and 1 kill at 70 %.
        write_battle(dir / "replays/2026-12-15_10-00-00.kreplay", base, 1765792800, 499, 9, 100);
        write_battle(dir / "replays/2026-12-14_10-00-00.kreplay", base, 1765706400, 4999, 1, 70);
    };
    start_past_title(o);
    for (int i = 0; i < 3; i++) {
        g->key("Down");  // Continue Game is a label: Options, About, Replays
        std::this_thread::sleep_for(150ms);
    }
    g->key("Return");
    std::this_thread::sleep_for(800ms);

    BITMAP *newest = shot("end-watch-07-list-newest.png");
    ASSERT_NE(newest, nullptr);
    const auto first = row_text(newest, 0), second = row_text(newest, 1);
    ASSERT_GT(lit(first), 100);
    ASSERT_GT(lit(second), 100);
    ASSERT_NE(first, second);
    EXPECT_EQ(lit(row_text(newest, 0, 258, 282)), 0) << "no speed at 100 %";
    EXPECT_GT(lit(row_text(newest, 1, 258, 282)), 10) << "70%";

    g->key("s");
    std::this_thread::sleep_for(500ms);
    BITMAP *by_time = shot("end-watch-08-list-by-time.png");
    ASSERT_NE(by_time, nullptr);
    EXPECT_EQ(row_text(by_time, 0), second) << "the 50 s battle first";
    EXPECT_EQ(row_text(by_time, 1), first);

    g->key("s");
    std::this_thread::sleep_for(500ms);
    BITMAP *by_kills = shot("end-watch-09-list-by-kills.png");
    ASSERT_NE(by_kills, nullptr);
    EXPECT_EQ(row_text(by_kills, 0), first) << "the 9 kills first";
    EXPECT_EQ(row_text(by_kills, 1), second);
    destroy_bitmap(newest);
    destroy_bitmap(by_time);
    destroy_bitmap(by_kills);

    g->key("Escape");
    std::this_thread::sleep_for(800ms);
    g->key("Escape");
    EXPECT_EQ(g->wait_exit(), 0) << g->stderr_text();
}
