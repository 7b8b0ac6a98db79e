// Saving the settings file in one step: the exact text the game has always written, and on
// any failure the old file untouched, no temporary file left, one line on standard error.
#include <gtest/gtest.h>

#include <allegro.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include <sys/stat.h>

#include "core/file_replace.h"
#include "core/settings.h"
#include "core/settings_draft.h"
#include "input/controller.h"
#include "input/gamepad_controller.h"
#include "input/keyboard_controller.h"
#include "config_text.h"
#include "file_size_limit.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Names directly inside the test directory, without descending into subdirectories. They are
// sorted because a directory iterator promises no order, so a test can compare the whole list and
// a leftover temporary file shows up as an extra name.
std::vector<std::string> entries(const temp_dir &dir)
{
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir.path))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Settings and both controllers' bindings through one draft, as the game does at exit, from a
// hand-made file: sections get their empty line, keys the game does not know stay in place,
// new keys follow the known ones of their section, new sections follow in save order.
TEST(SettingsSave, DraftWritesTheWholeFileAsTheGameAlwaysHas)
{
    temp_dir dir;
    // Neither [GFX] nor [ODD] has an empty line before it here; the expected text below has one
    // before each. [GFX] also holds only hue, so its other keys have to be added ahead of [ODD]
    // and not at the end of the file.
    dir.write("allegro.cfg", "# mine\n[GFX]\nhue = 70\n[ODD]\nkey = value\n");
    const std::string path = dir.file("allegro.cfg");
    // settings is a global shared by the tests, so it goes back to the defaults before loading.
    // After the load only hue differs from them, 70 instead of 50.
    settings = default_settings();
    load_settings(path.c_str());
    const int saved_joysticks = num_joysticks;
    // Allegro's own count of joysticks, set to none so that the expected [GAMEPAD] section does
    // not depend on what is plugged into the machine. The saved count is put back after the
    // commit.
    num_joysticks = 0;
    controller *keyboard = create_keyboard_controller(path.c_str());
    controller *gamepad = create_gamepad_controller(path.c_str());

    settings_draft *draft = settings_draft_open(path.c_str());
    ASSERT_NE(draft, nullptr);
    // The order of these three calls is the order of the new sections in the expected text: those
    // of the settings first, then [KEYBOARD], then [GAMEPAD]. Destroying a controller with a path
    // is what writes its bindings, so both must happen before the commit.
    save_settings(settings_draft_path(draft));
    destroy_controller(keyboard, settings_draft_path(draft));
    destroy_controller(gamepad, settings_draft_path(draft));
    EXPECT_EQ(dir.read("allegro.cfg"), "# mine\n[GFX]\nhue = 70\n[ODD]\nkey = value\n")
        << "nothing reaches the file before the commit";
    EXPECT_TRUE(settings_draft_commit(draft, path.c_str()));
    num_joysticks = saved_joysticks;
    settings = default_settings();

    // hue stays first in [GFX] because it was already in the file, and the missing keys follow it.
    // [ODD] keeps its place as the second section, so [TIMING] and the rest come after it.
    EXPECT_EQ(dir.read("allegro.cfg"),
              "# mine\n\n[GFX]\nhue = 70\nfullscreen = 1\nbit_depth = 8\nscreen_width = 640\n"
              "screen_height = 480\nupdate_driver_id = 1\nvsync = 0\nsaturation = 96\n"
              "brightness = 64\ncontrast = 144\n\n[ODD]\nkey = value\n\n"
              "[TIMING]\nlogic_framerate = 100\nmax_frame_skip = 5\nlimit_framerate = 1\n"
              "display_framerate = 0\nreduce_cpu_usage = 1\ngame_speed = 100\n\n"
              "[SOUND]\nsound_volume = 5\nmusic_volume = 5\n\n[CONTROLS]\ncontroller_id = 0\n\n"
              "[HELP]\ncontrols_card = 1\nhit_marks = 1\nend_figures = 1\n\n"
              "[BATTLE]\nopponents = 64\n\n"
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
    // A mode narrower than a new file usually gets, so a replacement that did not carry the old
    // mode over would show in the check below.
    chmod(dir.file("allegro.cfg").c_str(), 0600);
    EXPECT_EQ(replace_file(dir.file("allegro.cfg").c_str(), "new\n"), 0);
    EXPECT_EQ(dir.read("allegro.cfg"), "new\n");
    struct stat st;
    ASSERT_EQ(stat(dir.file("allegro.cfg").c_str(), &st), 0);
    // st_mode also holds the file type; the mask leaves the permission bits with set-id and
    // sticky.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(entries(dir), std::vector<std::string>{"allegro.cfg"});
}

// replace_file returns 0 on success and an errno value on failure. Each block makes it fail in a
// different way, in a fresh directory, and then checks that the directory looks as it did before
// the call.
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
            // The limit lives only in this inner block, so it has ended before the expectations
            // run. With 100 bytes allowed, the 4096 bytes of new text cannot fit, and a write past
            // the limit gives EFBIG.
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
        // The subdirectory makes the obstacle a directory with contents, so the test can see that
        // nothing in it was removed to make room for the file.
        fs::create_directories(dir.path / "allegro.cfg" / "inside");
        EXPECT_NE(replace_file(dir.file("allegro.cfg").c_str(), new_text), 0);
        EXPECT_TRUE(fs::is_directory(dir.path / "allegro.cfg" / "inside"));
        EXPECT_EQ(entries(dir), std::vector<std::string>{"allegro.cfg"});
    }
    {
        SCOPED_TRACE("no directory to write into");
        temp_dir dir;
        // The parent directory "gone" does not exist. The empty listing below shows that the call
        // does not create it either.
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
    // The draft is filled before the size limit starts, so the failure comes from the commit and
    // not from this save.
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
    // The line names the real settings path, not the draft's, and ends with the system's text for
    // EFBIG.
    EXPECT_EQ(said, "Error: the settings could not be saved to " + path + ": File too large\n");
}

// Two copies of the game in one directory: the one that exits last writes only what it
// changed over the file as the other left it.
TEST(SettingsSave, OnlyWhatThisRunChangedIsWrittenOverTheFileAsItIsNow)
{
    struct merge_case {
        const char *name;
        std::string at_start;  // the file when the run started; empty for none
        std::function<void()> run_changes;
        std::string saved_meanwhile;  // by another copy, while this run went on
        // Keys are written as SECTION/key. Only the keys listed are checked; the file may hold
        // more.
        std::map<std::string, std::string> expected;
    };
    // In the first case hue goes from 50 to 70 in this run, while sound_volume is 5 at both its
    // saves, so the other copy's 7 stays; music_volume is in neither file and is added as 5. In
    // the last case logic_framerate is 100 from loading to exit, yet the 0 in the file is still
    // replaced by 100.
    const merge_case cases[] = {
        {"another copy's change survives, with this run's own",
         "[GFX]\nhue = 50\n\n[SOUND]\nsound_volume = 5\n",
         [] { settings.hue = 70; },
         "[GFX]\nhue = 50\n\n[SOUND]\nsound_volume = 7\n\n[EXTRA]\nk = v\n",
         {{"GFX/hue", "70"},
          {"SOUND/sound_volume", "7"},
          {"EXTRA/k", "v"},
          {"SOUND/music_volume", "5"}}},
        {"both changed one setting: the later save wins",
         "[SOUND]\nsound_volume = 5\n",
         [] { settings.sound_volume = 3; },
         "[SOUND]\nsound_volume = 7\n",
         {{"SOUND/sound_volume", "3"}}},
        {"no file at the start, then another copy saved one",
         "",
         [] {},
         "[SOUND]\nsound_volume = 7\n\n[KEYBOARD]\nbutton0 = 1\n",
         {{"SOUND/sound_volume", "7"},
          {"KEYBOARD/button0", "1"},
          {"GFX/hue", "50"},
          {"CONTROLS/controller_id", "0"}}},
        {"a value the run could not use is saved as the run used it",
         "[TIMING]\nlogic_framerate = 0\n",
         [] {},
         "[TIMING]\nlogic_framerate = 0\n\n[SOUND]\nsound_volume = 7\n",
         {{"TIMING/logic_framerate", "100"}, {"SOUND/sound_volume", "7"}}},
    };
    const int saved_joysticks = num_joysticks;
    num_joysticks = 0;
    for (const merge_case &c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir dir;
        const std::string path = dir.file("allegro.cfg");
        // Without a file the settings stay at their defaults, and the draft has to open for a path
        // that does not exist yet.
        if (!c.at_start.empty())
            dir.write("allegro.cfg", c.at_start);
        settings = default_settings();
        load_settings(path.c_str());
        controller *keyboard = create_keyboard_controller(path.c_str());
        settings_draft *draft = settings_draft_open(path.c_str());
        ASSERT_NE(draft, nullptr);
        // The state at the start goes into the draft before the mark, which makes it the baseline
        // for telling what this run changed. Bindings are saved here without destroying the
        // keyboard, which is needed again for the save at exit.
        save_settings(settings_draft_path(draft));
        keyboard->save_bindings(keyboard, settings_draft_path(draft));
        settings_draft_mark_start(draft);

        c.run_changes();
        // Overwrites the whole file after the mark and before the commit, so the commit has to
        // merge with this text and not with the one the draft was opened on.
        dir.write("allegro.cfg", c.saved_meanwhile);
        save_settings(settings_draft_path(draft));
        destroy_controller(keyboard, settings_draft_path(draft));
        EXPECT_TRUE(settings_draft_commit(draft, path.c_str()));

        const auto values = config_values(dir.read("allegro.cfg"));
        for (const auto &[key, value] : c.expected) {
            const auto found = values.find(key);
            // An assertion and not an expectation, since the next line dereferences the iterator.
            ASSERT_NE(found, values.end()) << key << " missing:\n" << dir.read("allegro.cfg");
            EXPECT_EQ(found->second, value) << key;
        }
        EXPECT_EQ(entries(dir), std::vector<std::string>{"allegro.cfg"});
    }
    num_joysticks = saved_joysticks;
    settings = default_settings();
}

// A settings file reached through a symbolic link (a dotfiles directory) stays behind its link.
TEST(SettingsSave, LinkStaysALinkAndItsTargetIsReplaced)
{
    struct link_case {
        const char *name;
        std::string target_text;  // empty: the link dangles
        bool chain;               // a link to a link to the file
    };
    const link_case cases[] = {
        {"link to a file", "old\n", false},
        {"dangling link", "", false},
        {"link to a link to a file", "old\n", true},
    };
    for (const link_case &c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir dir;
        fs::create_directory(dir.path / "dotfiles");
        if (!c.target_text.empty()) {
            dir.write("dotfiles/kestrawn.cfg", c.target_text);
            chmod(dir.file("dotfiles/kestrawn.cfg").c_str(), 0640);
        }
        if (c.chain) {
            // A relative link is resolved from the directory that holds it. This one lies in
            // dotfiles and needs no prefix, while allegro.cfg lies one level up and needs
            // "dotfiles/".
            fs::create_symlink("kestrawn.cfg", dir.path / "dotfiles/current.cfg");
            fs::create_symlink("dotfiles/current.cfg", dir.path / "allegro.cfg");
        } else {
            fs::create_symlink("dotfiles/kestrawn.cfg", dir.path / "allegro.cfg");
        }
        EXPECT_EQ(replace_file(dir.file("allegro.cfg").c_str(), "new\n"), 0);
        // is_symlink looks at the link itself. Renaming a new file onto the link's own path would
        // leave a regular file here and the old text in dotfiles.
        EXPECT_TRUE(fs::is_symlink(dir.path / "allegro.cfg"));
        EXPECT_EQ(dir.read("dotfiles/kestrawn.cfg"), "new\n");
        struct stat st;
        ASSERT_EQ(stat(dir.file("dotfiles/kestrawn.cfg").c_str(), &st), 0);
        // A dangling link has no old file whose mode could be kept, so the mode is checked only
        // where there was one.
        if (!c.target_text.empty()) {
            EXPECT_EQ(st.st_mode & 07777, 0640u);
        }
        EXPECT_EQ(entries(dir), (std::vector<std::string>{"allegro.cfg", "dotfiles"}));
    }
}

// A file with no write permission bit is the player's way of keeping it, even for root, whom
// permissions do not hold back.
TEST(SettingsSave, ReadOnlyFileIsKeptAsItIsForEveryUserAndSaysSo)
{
    temp_dir dir;
    dir.write("allegro.cfg", "[GFX]\nhue = 70\n");
    const std::string path = dir.file("allegro.cfg");
    // Set after the text is written and before the draft is opened: a read-only file must still
    // give a usable draft, and only the commit refuses.
    chmod(path.c_str(), 0444);
    settings_draft *draft = settings_draft_open(path.c_str());
    ASSERT_NE(draft, nullptr);
    save_settings(settings_draft_path(draft));
    testing::internal::CaptureStderr();
    const bool saved = settings_draft_commit(draft, path.c_str());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved);
    EXPECT_EQ(dir.read("allegro.cfg"), "[GFX]\nhue = 70\n");
    // Counting line ends proves that there is one message; the next check looks only for the path
    // and the reason, leaving the rest of the wording free.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(path + " is read-only"), std::string::npos) << said;
    // The refusal is in replace_file itself, so a direct call without a draft gets it too.
    EXPECT_EQ(replace_file(path.c_str(), "new\n"), EACCES);
    EXPECT_EQ(dir.read("allegro.cfg"), "[GFX]\nhue = 70\n");
}
