// What the running program plays, captured through an ALSA device that writes to a file.
#include <gtest/gtest.h>

#include <cstdio>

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
