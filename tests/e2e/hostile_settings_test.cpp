// Hand-edited and damaged settings files: the real program reaches its menu, quits normally
// and saves back exactly the values it ran with.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "harness.h"

using namespace e2e;

namespace {

const char *const KEYS[] = {
    "GFX/fullscreen",
    "GFX/bit_depth",
    "GFX/screen_width",
    "GFX/screen_height",
    "GFX/update_driver_id",
    "GFX/vsync",
    "GFX/hue",
    "GFX/saturation",
    "GFX/brightness",
    "GFX/contrast",
    "TIMING/logic_framerate",
    "TIMING/max_frame_skip",
    "TIMING/limit_framerate",
    "TIMING/display_framerate",
    "TIMING/reduce_cpu_usage",
    "SOUND/sound_volume",
    "SOUND/music_volume",
    "CONTROLS/controller_id",
};

std::map<std::string, std::string> defaults()
{
    const int values[] = {1, 8, 640, 480, 1, 0, 50, 96, 64, 144, 100, 5, 1, 0, 1, 5, 5, 0};
    std::map<std::string, std::string> m;
    for (size_t i = 0; i < std::size(KEYS); i++)
        m[KEYS[i]] = std::to_string(values[i]);
    return m;
}

// Every "SECTION/key" of a config text with its value, sections as the library reads them.
std::map<std::string, std::string> read_config(const std::string &text)
{
    std::map<std::string, std::string> m;
    std::istringstream in(text);
    std::string line, section;
    auto trim = [](std::string s) {
        const size_t a = s.find_first_not_of(" \t\r");
        const size_t b = s.find_last_not_of(" \t\r");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    while (std::getline(in, line)) {
        line = trim(line);
        if (!line.empty() && line[0] == '[')
            section = line.substr(1, line.find(']') - 1);
        else if (line.find('=') != std::string::npos)
            m[section + "/" + trim(line.substr(0, line.find('=')))] =
                trim(line.substr(line.find('=') + 1));
    }
    return m;
}

// One value for all 18 keys.
std::string every_key(const std::string &value)
{
    std::string text, section;
    for (const char *k : KEYS) {
        const std::string key(k);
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
    for (const char *k : KEYS)
        m[k] = value;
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
    // tick rate and the screen sides the program cannot run with become the defaults, and a
    // controller id that names no controller is the keyboard that steers.
    const std::map<std::string, std::string> refused = {{"GFX/bit_depth", "16"},
                                                        {"GFX/screen_width", "640"},
                                                        {"GFX/screen_height", "480"},
                                                        {"TIMING/logic_framerate", "100"},
                                                        {"CONTROLS/controller_id", "0"}};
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
        BITMAP *menu = nullptr;
        for (int attempt = 0; attempt < 3 && !menu; attempt++)
            menu = g.screenshot();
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
        const auto values = read_config(saved);
        for (const auto &[key, expected] : with(defaults(), c.saved)) {
            const auto found = values.find(key);
            ASSERT_NE(found, values.end()) << key << " not saved:\n" << saved.substr(0, 2000);
            EXPECT_EQ(found->second, expected) << key;
        }
    }
}
