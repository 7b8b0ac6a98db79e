// Hand-edited and damaged settings files: the real program reaches its menu, quits normally
// and saves back exactly the values it ran with.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "config_text.h"
#include "harness.h"

using namespace e2e;

namespace {

// Every key the game saves, each with the value the game starts with.
std::map<std::string, std::string> defaults()
{
    const std::map<std::string, int> values = {
        {"GFX/fullscreen", 1},
        {"GFX/bit_depth", 8},
        {"GFX/screen_width", 640},
        {"GFX/screen_height", 480},
        {"GFX/update_driver_id", 1},
        {"GFX/vsync", 0},
        {"GFX/hue", 50},
        {"GFX/saturation", 96},
        {"GFX/brightness", 64},
        {"GFX/contrast", 144},
        {"TIMING/logic_framerate", 100},
        {"TIMING/max_frame_skip", 5},
        {"TIMING/limit_framerate", 1},
        {"TIMING/display_framerate", 0},
        {"TIMING/reduce_cpu_usage", 1},
        {"TIMING/game_speed", 100},
        {"SOUND/sound_volume", 5},
        {"SOUND/music_volume", 5},
        {"CONTROLS/controller_id", 0},
        {"HELP/controls_card", 1},
        {"HELP/hit_marks", 1},
        {"HELP/end_figures", 1},
        {"BATTLE/opponents", 64},
    };
    std::map<std::string, std::string> m;
    for (const std::string &key : settings_save_order())
        m[key] = std::to_string(values.at(key));
    return m;
}

// One value for every key, in the order the game saves them.
std::string every_key(const std::string &value)
{
    std::string text, section;
    for (const std::string &key : settings_save_order()) {
        const std::string s = key.substr(0, key.find('/'));
        if (s != section)
            text += "[" + s + "]\n";
        section = s;
        text += key.substr(key.find('/') + 1) + " = " + value + "\n";
    }
    return text;
}

std::string random_bytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char &c : s)
        c = static_cast<char>(gen() & 0xff);
    return s;
}

struct settings_case {
    const char *name;
    std::string file;
    // What the program runs with and so saves, beyond the defaults.
    std::map<std::string, std::string> saved;
    bool read_only_file;
};

std::map<std::string, std::string> all_keys(const std::string &value)
{
    std::map<std::string, std::string> m;
    for (const std::string &key : settings_save_order())
        m[key] = value;
    return m;
}

std::map<std::string, std::string> with(std::map<std::string, std::string> m,
                                        const std::map<std::string, std::string> &changes)
{
    for (const auto &[k, v] : changes)
        m[k] = v;
    return m;
}

std::vector<settings_case> cases()
{
    const std::string max = std::to_string(INT_MAX), min = std::to_string(INT_MIN);
    // Not 1 means a window; a depth the library has no mode for falls back to 16 bits. The
    // tick rate, the screen sides and a game speed the program cannot run with become the
    // defaults, and a
    // controller id that names no controller is the keyboard that steers.
    const std::map<std::string, std::string> refused = {
        {"GFX/bit_depth", "16"},      {"GFX/screen_width", "640"},
        {"GFX/screen_height", "480"}, {"TIMING/logic_framerate", "100"},
        {"TIMING/game_speed", "100"}, {"CONTROLS/controller_id", "0"},
        {"BATTLE/opponents", "64"}};
    std::string long_lines = "[GFX]\nhue = " + std::string(200000, '9') + "\n" +
                             std::string(1 << 20, 'x') + "\n[" + std::string(100000, 'S') +
                             "]\nvsync = 1\n[TIMING]\nmax_frame_skip = 2\n";
    return {
        {"negative", every_key("-1"), with(all_keys("-1"), refused), false},
        {"most_negative", every_key(min), with(all_keys(min), refused), false},
        {"huge", every_key(max), with(all_keys(max), refused), false},
        // A window at 0 bits takes the desktop's depth (32 bits per pixel on this Xvfb).
        {"zero", every_key("0"), with(all_keys("0"), with(refused, {{"GFX/bit_depth", "32"}})),
         false},
        {"other_number_forms",
         "[GFX]\nfullscreen = yes\nbit_depth = 12\nscreen_width = 0x140\nscreen_height = 0310\n"
         "hue = 0x1F\nsaturation = 010\nbrightness = 12abc\ncontrast = \nvsync = -0x1\n"
         "[TIMING]\nlogic_framerate = 120abc\nmax_frame_skip =    7   \n",
         {{"GFX/fullscreen", "0"},
          {"GFX/bit_depth", "32"},
          {"GFX/screen_width", "320"},
          {"GFX/screen_height", "200"},
          {"GFX/hue", "31"},
          {"GFX/saturation", "8"},
          {"GFX/brightness", "12"},
          {"GFX/vsync", "-1"},
          {"TIMING/logic_framerate", "120"},
          {"TIMING/max_frame_skip", "7"}},
         false},
        {"keys_without_sections", "fullscreen = 0\nlogic_framerate = 50\nhue = 10\n", {}, false},
        {"sections_without_empty_lines",
         "[GFX]\nhue = 70\n[TIMING]\nlogic_framerate = 50\n[SOUND]\n[CONTROLS]\n[KEYBOARD]\n",
         {{"GFX/hue", "70"}, {"TIMING/logic_framerate", "50"}},
         false},
        {"binary_garbage", random_bytes(16384, 7), {}, false},
        {"very_long_lines",
         long_lines,
         {{"GFX/hue", "-1"}, {"TIMING/max_frame_skip", "2"}},  // the number saturates, then wraps
         false},
        {"unwritable", "[GFX]\nhue = 70\n", {}, true},
    };
}

}  // namespace

TEST(HostileSettings, TheProgramRunsAndSavesWhatItUsed)
{
    xvfb x;
    ASSERT_TRUE(x.ok());
    for (const settings_case &c : cases()) {
        SCOPED_TRACE(c.name);
        options o;
        o.config = c.file;
        o.read_only_config = c.read_only_file;
        game g(x, o);
        ASSERT_TRUE(g.wait_window()) << g.stderr_text();
        // Any key skips the title; a screenshot then shows the main menu running.
        std::this_thread::sleep_for(300ms);
        g.key("space");
        std::this_thread::sleep_for(700ms);
        BITMAP *menu = g.screenshot();
        EXPECT_NE(menu, nullptr) << "no frame from the main menu";
        if (menu)
            destroy_bitmap(menu);
        g.key("Escape");
        ASSERT_EQ(g.wait_exit(), 0) << g.stderr_text();

        const std::string saved = g.read("allegro.cfg");
        if (c.read_only_file) {
            EXPECT_EQ(saved, c.file) << "an unwritable file is left as it was";
            continue;
        }
        const auto values = config_values(saved);
        for (const auto &[key, expected] : with(defaults(), c.saved)) {
            const auto found = values.find(key);
            ASSERT_NE(found, values.end()) << key << " not saved:\n" << saved.substr(0, 2000);
            EXPECT_EQ(found->second, expected) << key;
        }
    }
}
