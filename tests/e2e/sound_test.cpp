// What the running program plays, captured through an ALSA device that writes to a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "game_test.h"
#include "harness.h"

using namespace e2e;

namespace {

// Gives the captured level, or -1 when the display, the window or a clean exit fails. A standard
// deviation is never negative, so -1 can't be mistaken for silence.
double title_tune_level(const std::string &config)
{
    xvfb x;
    if (!x.ok())
        return -1;
    options o;
    o.alsa_capture = "out.raw";
    o.config = config;
    game g(x, o);
    if (!g.wait_window())
        return -1;
    std::this_thread::sleep_for(2500ms);  // the title tune plays
    g.key("Escape");
    if (g.wait_exit() != 0)
        return -1;
    // Read only after the program has ended, so nothing is still being added to the capture.
    const std::string raw = g.read("out.raw");
    EXPECT_GT(raw.size(), 44100u) << "no sound was captured";
    return capture_level(raw);
}

}  // namespace

TEST(Sound, TitleTuneIsHeardAndMusicVolumeZeroSilencesIt)
{
    const double loud = title_tune_level("");
    EXPECT_GT(loud, 300.0) << "the title tune should be clearly audible";

    // The level needs both bounds below: a failed run's -1 would pass the upper one alone and look
    // like silenced music.
    const double quiet = title_tune_level("[SOUND]\nmusic_volume = 0\n");
    EXPECT_GE(quiet, 0.0);
    EXPECT_LT(quiet, 5.0) << "music volume 0 should silence the music";
    RecordProperty("title_tune_level", std::to_string(loud));
    RecordProperty("music_volume_0_level", std::to_string(quiet));
    std::printf("captured level (standard deviation of 16-bit samples): title tune %.1f, "
                "music volume 0 %.1f\n",
                loud, quiet);
}

namespace {

struct Ambience : game_test {
    // Bytes the sound device has written so far.
    size_t written()
    {
        return fs::exists(g->dir / "out.raw") ? fs::file_size(g->dir / "out.raw") : 0;
    }
};

// The quietest quarter second of the capture between two byte offsets.
double quietest(const std::string &raw, size_t from, size_t to)
{
    constexpr size_t QUARTER_SECOND = 44100 * 4 / 4;
    double least = -1;
    for (size_t at = from - from % 4; at + QUARTER_SECOND <= std::min(to, raw.size());
         at += QUARTER_SECOND) {
        const double level = capture_level(raw.substr(at, QUARTER_SECOND));
        least = least < 0 ? level : std::min(least, level);
    }
    return least;
}

}  // namespace

// The end box and the watch both play the looping ambience: going from one to the other leaves
// it playing in each, without a silent stretch.
TEST_F(Ambience, IsHeardOnTheEndBoxInTheWatchAndBackOnTheEndBox)
{
    options o;
    o.alsa_capture = "out.raw";
    o.config = "[SOUND]\nmusic_volume = 0\n";  // the battle's own sounds alone
    o.args = {"--seed", "10"};                 // the player holds nothing and loses at 0:14
    start(o);
    enter("Return");  // the title
    enter("Return");  // New Game
    std::this_thread::sleep_for(18s);
    const size_t box_from = written();
    std::this_thread::sleep_for(2s);
    const size_t box_to = written();
    press("w");
    std::this_thread::sleep_for(2s);
    const size_t watch_from = written();
    std::this_thread::sleep_for(4s);
    const size_t watch_to = written();
    enter("Escape");  // back to the end box
    std::this_thread::sleep_for(1s);
    const size_t back_from = written();
    std::this_thread::sleep_for(2s);
    const size_t back_to = written();
    BITMAP *end = shot("ambience-end-box-after-the-watch.png");
    ASSERT_NE(end, nullptr);
    destroy_bitmap(end);
    enter("Escape");
    press("Escape");
    EXPECT_EQ(g->wait_exit(), 0) << g->stderr_text();

    const std::string raw = g->read("out.raw");
    const double box = quietest(raw, box_from, box_to);
    const double watch = quietest(raw, watch_from, watch_to);
    const double back = quietest(raw, back_from, back_to);
    std::printf("quietest quarter second: end box %.1f, watch %.1f, end box again %.1f\n", box,
                watch, back);
    EXPECT_GT(box, 50.0) << "the ambience on the end box";
    EXPECT_GT(watch, 50.0) << "the ambience in the watch";
    EXPECT_GT(back, 50.0) << "the ambience on the end box after the watch";
}
