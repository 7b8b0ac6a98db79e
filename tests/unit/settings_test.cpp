// Settings file: defaults, load and save order, unknown keys kept, partial files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config_text.h"
#include "core/settings.h"
#include "temp_dir.h"

namespace {

struct SettingsTest : ::testing::Test {
    temp_dir dir;
    void SetUp() override { settings = default_settings(); }
    void TearDown() override { settings = default_settings(); }
};

}  // namespace

TEST_F(SettingsTest, FileWrittenFromDefaultsHoldsEverySectionInSaveOrder)
{
    const std::string path = dir.file("allegro.cfg");
    load_settings(path.c_str());  // no file: defaults stay
    save_settings(path.c_str());

    EXPECT_EQ(config_keys(dir.read("allegro.cfg")), settings_save_order());

    const std::string text = dir.read("allegro.cfg");
    EXPECT_NE(text.find("fullscreen = 1"), std::string::npos);
    EXPECT_NE(text.find("bit_depth = 8"), std::string::npos);
    EXPECT_NE(text.find("screen_width = 640"), std::string::npos);
    EXPECT_NE(text.find("hue = 50"), std::string::npos);
    EXPECT_NE(text.find("contrast = 144"), std::string::npos);
    EXPECT_NE(text.find("logic_framerate = 100"), std::string::npos);
}

TEST_F(SettingsTest, RoundTripKeepsEveryFieldAndUnknownKeys)
{
    dir.write("allegro.cfg", "[KEYBOARD]\nbutton0 = 353\n[GFX]\nmystery = 7\n");
    const std::string path = dir.file("allegro.cfg");
    settings.hue = 120;
    settings.saturation = 0;
    settings.screen_width = 1280;
    settings.controller_id = 1;
    settings.music_volume = 0;
    const game_settings written = settings;
    save_settings(path.c_str());

    settings = default_settings();
    load_settings(path.c_str());
    EXPECT_EQ(0, std::memcmp(&settings, &written, sizeof settings));
    const std::string text = dir.read("allegro.cfg");
    EXPECT_NE(text.find("button0 = 353"), std::string::npos);
    EXPECT_NE(text.find("mystery = 7"), std::string::npos);
}

TEST_F(SettingsTest, PartialFileChangesOnlyItsKeys)
{
    dir.write("allegro.cfg", "[SOUND]\nmusic_volume = 0\n[GFX]\nhue = 0x10\nvsync = 010\n");
    load_settings(dir.file("allegro.cfg").c_str());
    game_settings expected = default_settings();
    expected.music_volume = 0;
    expected.hue = 16;   // hexadecimal
    expected.vsync = 8;  // octal
    EXPECT_EQ(0, std::memcmp(&settings, &expected, sizeof settings));
}

TEST_F(SettingsTest, TickRateOfZeroOrLessBecomesTheDefault)
{
    for (const char *value : {"0", "-5"}) {
        settings = default_settings();
        dir.write("allegro.cfg", std::string("[TIMING]\nlogic_framerate = ") + value + "\n");
        load_settings(dir.file("allegro.cfg").c_str());
        EXPECT_EQ(settings.logic_framerate, 100) << value;
    }
    dir.write("allegro.cfg", "[TIMING]\nlogic_framerate = 50\n");
    load_settings(dir.file("allegro.cfg").c_str());
    EXPECT_EQ(settings.logic_framerate, 50);
}

// Values that would stop the timer or make the window system end the program become the
// defaults; the limits themselves are kept.
TEST_F(SettingsTest, RateAndScreenSizesOutsideWhatRunsBecomeTheDefaults)
{
    struct row {
        const char *file;
        int rate, width, height;
    };
    const row rows[] = {
        {"[TIMING]\nlogic_framerate = 1001\n", 100, 640, 480},
        {"[TIMING]\nlogic_framerate = 2147483647\n", 100, 640, 480},
        {"[TIMING]\nlogic_framerate = 1000\n", 1000, 640, 480},
        {"[TIMING]\nlogic_framerate = 1\n", 1, 640, 480},
        {"[GFX]\nscreen_width = 0\nscreen_height = 200\n", 100, 640, 200},
        {"[GFX]\nscreen_width = 320\nscreen_height = -1\n", 100, 320, 480},
        {"[GFX]\nscreen_width = 65536\nscreen_height = 8193\n", 100, 640, 480},
        {"[GFX]\nscreen_width = 8192\nscreen_height = 1\n", 100, 8192, 1},
    };
    for (const row &r : rows) {
        settings = default_settings();
        dir.write("allegro.cfg", r.file);
        load_settings(dir.file("allegro.cfg").c_str());
        EXPECT_EQ(settings.logic_framerate, r.rate) << r.file;
        EXPECT_EQ(settings.screen_width, r.width) << r.file;
        EXPECT_EQ(settings.screen_height, r.height) << r.file;
    }
}

// Only the counts the menu offers are kept; anything else is the designed 64, and saved so.
TEST_F(SettingsTest, OpponentsOtherThanTheMenuOffersLoadAndSaveAsSixtyFour)
{
    const struct {
        const char *value;
        int opponents;
    } rows[] = {{"8", 8},   {"16", 16}, {"32", 32}, {"64", 64},  {"0", 64},
                {"12", 64}, {"65", 64}, {"-8", 64}, {"128", 64}, {"eight", 64}};
    for (const auto &r : rows) {
        settings = default_settings();
        settings.opponents = 16;  // what the file replaces
        dir.write("allegro.cfg", std::string("[BATTLE]\nopponents = ") + r.value + "\n");
        load_settings(dir.file("allegro.cfg").c_str());
        EXPECT_EQ(settings.opponents, r.opponents) << r.value;
        save_settings(dir.file("allegro.cfg").c_str());
        EXPECT_NE(
            dir.read("allegro.cfg").find("[BATTLE]\nopponents = " + std::to_string(r.opponents)),
            std::string::npos)
            << r.value;
    }
}

// Only 0 and 1 name a controller; any other id steers with the keyboard and is saved as 0.
TEST_F(SettingsTest, ControllerIdOtherThanZeroOrOneLoadsAndSavesAsTheKeyboard)
{
    const struct {
        const char *value;
        int loaded;
    } rows[] = {{"2", 0}, {"-1", 0}, {"99999", 0}, {"1", 1}, {"0", 0}};
    for (const auto &r : rows) {
        settings = default_settings();
        dir.write("allegro.cfg", std::string("[CONTROLS]\ncontroller_id = ") + r.value + "\n");
        const std::string path = dir.file("allegro.cfg");
        load_settings(path.c_str());
        EXPECT_EQ(settings.controller_id, r.loaded) << r.value;
        save_settings(path.c_str());
        EXPECT_NE(dir.read("allegro.cfg").find("controller_id = " + std::to_string(r.loaded)),
                  std::string::npos)
            << r.value;
    }
}

// The library adds a missing key at the first empty line of its section, or at the end of the
// file when the section has none: a hand-edited file without empty lines between sections
// would get its new keys in the wrong section and lose them at the next start.
TEST_F(SettingsTest, KeysAddedToSectionsWithoutEmptyLinesStayInTheirSection)
{
    dir.write(
        "allegro.cfg",
        "[GFX]\nhue = 3\n[TIMING]\nlogic_framerate = 50\n  [SOUND]\n[KEYBOARD]\nbutton0 = 1\n");
    load_settings(dir.file("allegro.cfg").c_str());
    settings.fullscreen = 0;
    settings.sound_volume = 9;
    settings.controller_id = 1;
    const game_settings used = settings;
    save_settings(dir.file("allegro.cfg").c_str());

    settings = default_settings();
    load_settings(dir.file("allegro.cfg").c_str());
    EXPECT_EQ(0, std::memcmp(&settings, &used, sizeof settings));
    EXPECT_NE(dir.read("allegro.cfg").find("button0 = 1"), std::string::npos);
}
