// Saving the settings file in one step: the exact text the game has always written, and on
// any failure the old file untouched, no temporary file left, one line on standard error.
#include <gtest/gtest.h>

#include <allegro.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

#include "core/file_replace.h"
#include "core/settings.h"
#include "core/settings_draft.h"
#include "input/controller.h"
#include "input/gamepad_controller.h"
#include "input/keyboard_controller.h"
#include "file_size_limit.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> entries(const temp_dir &dir)
{
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir.path))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Settings and both controllers' bindings through one draft, as the game does at exit, from a
// hand-made file: sections get their empty line, keys the game does not know stay in place,
// new keys follow the known ones of their section, new sections follow in save order.
TEST(SettingsSave, DraftWritesTheWholeFileAsTheGameAlwaysHas)
{
    temp_dir dir;
    dir.write("allegro.cfg", "# mine\n[GFX]\nhue = 70\n[ODD]\nkey = value\n");
    const std::string path = dir.file("allegro.cfg");
    settings = default_settings();
    load_settings(path.c_str());
    const int saved_joysticks = num_joysticks;
    num_joysticks = 0;
    controller *keyboard = create_keyboard_controller(path.c_str());
    controller *gamepad = create_gamepad_controller(path.c_str());

    settings_draft *draft = settings_draft_open(path.c_str());
    ASSERT_NE(draft, nullptr);
    save_settings(settings_draft_path(draft));
    destroy_controller(keyboard, settings_draft_path(draft));
    destroy_controller(gamepad, settings_draft_path(draft));
    EXPECT_EQ(dir.read("allegro.cfg"), "# mine\n[GFX]\nhue = 70\n[ODD]\nkey = value\n")
        << "nothing reaches the file before the commit";
    EXPECT_TRUE(settings_draft_commit(draft, path.c_str()));
    num_joysticks = saved_joysticks;
    settings = default_settings();

    EXPECT_EQ(dir.read("allegro.cfg"),
              "# mine\n\n[GFX]\nhue = 70\nfullscreen = 1\nbit_depth = 8\nscreen_width = 640\n"
              "screen_height = 480\nupdate_driver_id = 1\nvsync = 0\nsaturation = 96\n"
              "brightness = 64\ncontrast = 144\n\n[ODD]\nkey = value\n\n"
              "[TIMING]\nlogic_framerate = 100\nmax_frame_skip = 5\nlimit_framerate = 1\n"
              "display_framerate = 0\nreduce_cpu_usage = 1\n\n"
              "[SOUND]\nsound_volume = 5\nmusic_volume = 5\n\n[CONTROLS]\ncontroller_id = 0\n\n"
              "[KEYBOARD]\nbutton0 = 20992\nbutton1 = 21248\nbutton2 = 21504\nbutton3 = 21760\n"
              "button4 = 18432\nbutton5 = 18688\nbutton6 = 30208\nbutton7 = 19200\n\n"
              "[GAMEPAD]\nbutton0 = 0\nbutton1 = 0\nbutton2 = 0\nbutton3 = 0\nbutton4 = 0\n"
              "button5 = 0\nbutton6 = 0\nbutton7 = 0\n");
    EXPECT_EQ(entries(dir), std::vector<std::string>{"allegro.cfg"});
}

TEST(SettingsSave, ReplacedFileKeepsItsPermissions)
{
    temp_dir dir;
    dir.write("allegro.cfg", "old");
    chmod(dir.file("allegro.cfg").c_str(), 0600);
    EXPECT_EQ(replace_file(dir.file("allegro.cfg").c_str(), "new\n"), 0);
    EXPECT_EQ(dir.read("allegro.cfg"), "new\n");
    struct stat st;
    ASSERT_EQ(stat(dir.file("allegro.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(entries(dir), std::vector<std::string>{"allegro.cfg"});
}

TEST(SettingsSave, FailedReplacementLeavesTheOldFileAndNoTemporary)
{
    const std::string old_text = "[GFX]\nhue = 70\n";
    const std::string new_text(4096, 'n');
    {
        SCOPED_TRACE("a write fails part way (file size limit)");
        temp_dir dir;
        dir.write("allegro.cfg", old_text);
        int result;
        {
            file_size_limit limit(100);
            result = replace_file(dir.file("allegro.cfg").c_str(), new_text);
        }
        EXPECT_EQ(result, EFBIG);
        EXPECT_EQ(dir.read("allegro.cfg"), old_text);
        EXPECT_EQ(entries(dir), std::vector<std::string>{"allegro.cfg"});
    }
    {
        SCOPED_TRACE("a directory in the file's place");
        temp_dir dir;
        fs::create_directories(dir.path / "allegro.cfg" / "inside");
        EXPECT_NE(replace_file(dir.file("allegro.cfg").c_str(), new_text), 0);
        EXPECT_TRUE(fs::is_directory(dir.path / "allegro.cfg" / "inside"));
        EXPECT_EQ(entries(dir), std::vector<std::string>{"allegro.cfg"});
    }
    {
        SCOPED_TRACE("no directory to write into");
        temp_dir dir;
        EXPECT_EQ(replace_file(dir.file("gone/allegro.cfg").c_str(), new_text), ENOENT);
        EXPECT_EQ(entries(dir), std::vector<std::string>{});
    }
}

TEST(SettingsSave, FailedCommitSaysSoOnOneLine)
{
    temp_dir dir;
    dir.write("allegro.cfg", "[GFX]\nhue = 70\n");
    const std::string path = dir.file("allegro.cfg");
    settings_draft *draft = settings_draft_open(path.c_str());
    ASSERT_NE(draft, nullptr);
    save_settings(settings_draft_path(draft));
    bool saved;
    testing::internal::CaptureStderr();
    {
        // Room for the message (captured into a file) but not for the settings: the first
        // write goes part way, the next one fails.
        file_size_limit limit(200);
        saved = settings_draft_commit(draft, path.c_str());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved);
    EXPECT_EQ(dir.read("allegro.cfg"), "[GFX]\nhue = 70\n");
    EXPECT_EQ(entries(dir), std::vector<std::string>{"allegro.cfg"});
    EXPECT_EQ(said, "Error: the settings could not be saved to " + path + ": File too large\n");
}
