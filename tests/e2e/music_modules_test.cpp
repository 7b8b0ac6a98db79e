// Whatever music.it holds, the game answers: modules too slow to read or to render never
// hold up the end signals or the close button, and modules as trackers write them play.
#include <gtest/gtest.h>

#include <cstdio>

#include "harness.h"
#include "module_maker.h"

using namespace e2e;

namespace {

// One looped one-sample sample at the highest note of the fastest sample rate.
maker::module highest_note_module(int channels, int speed, int tempo)
{
    maker::module m = maker::basic(channels, 32);
    maker::sample &s = m.samples[0];
    s.pcm.assign(1, 20000);
    s.loop_begin = 0;
    s.loop_end = 1;
    s.c5_speed = 192000;
    m.speed = speed;
    m.tempo = tempo;
    for (maker::pattern &p : m.patterns) {
        p.events.clear();
        for (int c = 0; c < channels; c++)
            p.events.push_back({0, c, 119, 1, -1, -1, 0});
    }
    return m;
}

struct slow_kind {
    const char *name;
    std::string bytes;
};

std::vector<slow_kind> slow_modules()
{
    return {
        // The library's song-length walk over it takes minutes; the game never asks for it.
        {"one channel, speed 255, tempo 32", maker::write(highest_note_module(1, 255, 32))},
        // The library's full reader took 92 s over it; the quick one reads it in a moment.
        {"64 channels, speed 6, tempo 125", maker::write(highest_note_module(64, 6, 125))},
        // Reads in a moment; each call into the library renders for up to a second.
        {"voices piled up in virtual channels", maker::write(maker::piled_up_voices())},
    };
}

int lines_about_music(const std::string &said)
{
    std::istringstream lines(said);
    int n = 0;
    for (std::string line; std::getline(lines, line);)
        n += line.find("music.it") != std::string::npos;
    return n;
}

}  // namespace

TEST(MusicModules, EndSignalsAndCloseEndTheGameSavedWithinASecond)
{
    struct moment {
        const char *name;
        int signal;  // 0: the close button
        std::vector<std::pair<std::string, std::chrono::milliseconds>> steps;
    };
    const moment moments[] = {
        {"reading the module, SIGTERM", SIGTERM, {}},
        {"title, SIGINT", SIGINT, {{"", 1500ms}}},
        {"menu, close button", 0, {{"space", 1500ms}}},
        {"battle, SIGHUP", SIGHUP, {{"space", 800ms}, {"Return", 2500ms}}},
    };
    xvfb x;
    ASSERT_TRUE(x.ok());
    for (const slow_kind &kind : slow_modules()) {
        for (const moment &at : moments) {
            SCOPED_TRACE(std::string(kind.name) + ", " + at.name);
            options o;
            o.music_bytes = &kind.bytes;
            o.alsa_capture = "out.raw";  // a sound device, so that the tunes are rendered
            o.config = "[GFX]\nhue = 70\n";
            game g(x, o);
            ASSERT_TRUE(g.wait_window()) << g.stderr_text();
            for (const auto &[keys, wait] : at.steps) {
                if (!keys.empty())
                    g.key(keys);
                std::this_thread::sleep_for(wait);
            }
            const auto asked = std::chrono::steady_clock::now();
            if (at.signal)
                kill(g.pid(), at.signal);
            else
                ASSERT_TRUE(g.close_window());
            EXPECT_EQ(g.wait_exit(10s), 0) << g.stderr_text();
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - asked);
            EXPECT_LT(took.count(), 1000) << "ms to end";
            std::printf("%s, %s: ended in %lld ms\n", kind.name, at.name,
                        static_cast<long long>(took.count()));
            const std::string cfg = g.read("allegro.cfg");
            EXPECT_NE(cfg.find("hue = 70"), std::string::npos) << cfg;
            EXPECT_NE(cfg.find("[KEYBOARD]"), std::string::npos) << cfg;
            EXPECT_LE(lines_about_music(g.stderr_text()), 1) << g.stderr_text();
        }
    }
}

TEST(MusicModules, AModuleTooSlowToRenderIsGivenUpWithOneLine)
{
    xvfb x;
    ASSERT_TRUE(x.ok());
    const std::string bytes = maker::write(maker::piled_up_voices());
    options o;
    o.music_bytes = &bytes;
    o.alsa_capture = "out.raw";
    game g(x, o);
    ASSERT_TRUE(g.wait_window()) << g.stderr_text();
    // The watchdog counts processor time: on a busy machine that takes longer than its
    // quarter of a second.
    for (int waited = 0; waited < 100 && lines_about_music(g.stderr_text()) == 0; waited++)
        std::this_thread::sleep_for(100ms);
    const std::string said = g.stderr_text();
    EXPECT_EQ(lines_about_music(said), 1) << said;
    EXPECT_NE(said.find("real time"), std::string::npos) << said;
    g.key("space");
    std::this_thread::sleep_for(700ms);
    BITMAP *menu = g.screenshot();
    EXPECT_NE(menu, nullptr) << "the menu runs";
    if (menu)
        destroy_bitmap(menu);
    g.key("Escape");
    EXPECT_EQ(g.wait_exit(), 0) << g.stderr_text();
}

TEST(MusicModules, ModulesOfTheKindsTrackersWritePlay)
{
    xvfb x;
    ASSERT_TRUE(x.ok());
    for (const auto &[name, module] : maker::tracker_modules()) {
        SCOPED_TRACE(name);
        const std::string bytes = maker::write(module);
        options o;
        o.music_bytes = &bytes;
        o.alsa_capture = "out.raw";
        game g(x, o);
        ASSERT_TRUE(g.wait_window()) << g.stderr_text();
        std::this_thread::sleep_for(2500ms);  // the title tune plays
        g.key("Escape");
        EXPECT_EQ(g.wait_exit(), 0) << g.stderr_text();
        EXPECT_EQ(lines_about_music(g.stderr_text()), 0) << g.stderr_text();
        const double level = capture_level(g.read("out.raw"));
        EXPECT_GT(level, 300.0) << "the tune should be clearly audible";
        std::printf("%s: captured level %.1f\n", name.c_str(), level);
    }
}
