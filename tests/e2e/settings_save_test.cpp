// Saving the settings at exit as a player's machine may fail it: a full disk, an I/O error,
// a kill in the middle, a logout signal, and things that are not a file in place of the file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "harness.h"

using namespace e2e;

namespace {

const std::string OLD_SETTINGS = "[GFX]\nhue = 70\n\n[KEYBOARD]\nbutton0 = 1\n";

std::string temporary_name(const game &g)
{
    return "allegro.cfg.new-" + std::to_string(g.pid()) + "-0";
}

// Attaches strace to the running program with one fault injected into the calls on the file
// it saves into; true once attached.
bool inject_into_save(game &g, const std::string &injection)
{
    const std::string log = (g.dir / "strace-attach.txt").string();
    run("strace -f -p " + std::to_string(g.pid()) + " -o '" + (g.dir / "strace.txt").string() +
        "' -P '" + (g.dir / temporary_name(g)).string() + "' -e inject=" + injection + " 2>'" +
        log + "' &");
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
        if (g.read("strace-attach.txt").find("attached") != std::string::npos)
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// From the title into the main menu, then its back action ends the program.
void leave_through_main_menu(game &g)
{
    g.key("space");
    std::this_thread::sleep_for(800ms);
    g.key("Escape");
}

int lines_containing(const std::string &text, const std::string &part)
{
    int count = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        count += line.find(part) != std::string::npos;
    return count;
}

std::vector<std::string> leftovers(const game &g)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(g.dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("allegro.cfg.", 0) == 0)
            names.push_back(name);
    }
    return names;
}

}  // namespace

TEST(SettingsSave, FailureAtAnyStepLeavesTheOldFileAndSaysSo)
{
    const char *const injections[] = {
        "write:error=ENOSPC",  // a full disk
        "fsync:error=EIO",
        "close:error=EIO",  // e.g. a network file system reporting late
        "rename:error=EXDEV",
    };
    xvfb x;
    ASSERT_TRUE(x.ok());
    for (const char *injection : injections) {
        SCOPED_TRACE(injection);
        options o;
        o.config = OLD_SETTINGS;
        game g(x, o);
        ASSERT_TRUE(g.wait_window()) << g.stderr_text();
        ASSERT_TRUE(inject_into_save(g, injection)) << g.read("strace-attach.txt");
        leave_through_main_menu(g);
        EXPECT_EQ(g.wait_exit(20s), 0) << g.stderr_text();
        EXPECT_EQ(g.read("allegro.cfg"), OLD_SETTINGS);
        EXPECT_EQ(leftovers(g), std::vector<std::string>{}) << "the temporary file is removed";
        EXPECT_EQ(lines_containing(g.stderr_text(), "settings could not be saved"), 1)
            << g.stderr_text();
        EXPECT_NE(g.read("strace.txt").find("(INJECTED)"), std::string::npos)
            << "the fault never reached the save:\n"
            << g.read("strace.txt");
    }
}

TEST(SettingsSave, KillDuringTheSaveLeavesTheOldFile)
{
    xvfb x;
    ASSERT_TRUE(x.ok());
    options o;
    o.config = OLD_SETTINGS;
    game g(x, o);
    ASSERT_TRUE(g.wait_window()) << g.stderr_text();
    // Holds the program in the flush to disk, after the new text is written, long enough
    // to kill it there.
    ASSERT_TRUE(inject_into_save(g, "fsync:delay_enter=8000000"));
    leave_through_main_menu(g);
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end &&
           g.read("strace.txt").find("fsync(") == std::string::npos)
        std::this_thread::sleep_for(20ms);
    ASSERT_NE(g.read("strace.txt").find("fsync("), std::string::npos) << "the save never came";
    kill(g.pid(), SIGKILL);
    EXPECT_EQ(g.wait_exit(), 128 + SIGKILL);
    EXPECT_EQ(g.read("allegro.cfg"), OLD_SETTINGS);
    // What was being saved was complete: only the rename was missing.
    EXPECT_NE(g.read(temporary_name(g)).find("[GAMEPAD]"), std::string::npos);
}

TEST(SettingsSave, EndSignalsSaveAChangeMadeInAMenuAndEndWithStatusZero)
{
    const std::pair<const char *, int> signals[] = {{"SIGTERM (logout)", SIGTERM},
                                                    {"SIGINT (Ctrl+C)", SIGINT},
                                                    {"SIGHUP (terminal closed)", SIGHUP}};
    xvfb x;
    ASSERT_TRUE(x.ok());
    for (const auto &[name, signal_number] : signals) {
        SCOPED_TRACE(name);
        game g(x);
        ASSERT_TRUE(g.wait_window()) << g.stderr_text();
        g.key("space");  // main menu
        std::this_thread::sleep_for(800ms);
        g.key("Down Return");  // Options
        std::this_thread::sleep_for(700ms);
        g.key("Down Return");  // Sound
        std::this_thread::sleep_for(700ms);
        g.key("Right");  // sound volume 5 -> 6
        std::this_thread::sleep_for(300ms);
        kill(g.pid(), signal_number);
        EXPECT_EQ(g.wait_exit(20s), 0) << g.stderr_text();
        const std::string cfg = g.read("allegro.cfg");
        EXPECT_NE(cfg.find("sound_volume = 6"), std::string::npos) << cfg;
        EXPECT_NE(cfg.find("[KEYBOARD]"), std::string::npos) << cfg;
        EXPECT_NE(cfg.find("[GAMEPAD]"), std::string::npos) << cfg;
    }
}

TEST(SettingsSave, WhatIsNotARegularFileReadsAsNoFileWithoutBlocking)
{
    struct entry_case {
        const char *name;
        std::function<void(const fs::path &)> make;
        bool replaced;  // saved at exit as a regular file in the entry's place
    };
    const entry_case cases[] = {
        {"FIFO", [](const fs::path &d) { mkfifo((d / "allegro.cfg").c_str(), 0644); }, true},
        {"link to /dev/zero",
         [](const fs::path &d) { fs::create_symlink("/dev/zero", d / "allegro.cfg"); }, true},
        // Settings at the start, then far more than any settings file holds.
        {"64 MiB file",
         [](const fs::path &d) {
             std::ofstream(d / "allegro.cfg") << "[GFX]\nhue = 70\n";
             fs::resize_file(d / "allegro.cfg", 64 << 20);
         },
         true},
        // A directory cannot be replaced by a file: the save fails and says so.
        {"directory", [](const fs::path &d) { fs::create_directory(d / "allegro.cfg"); }, false},
    };
    xvfb x;
    ASSERT_TRUE(x.ok());
    for (const entry_case &c : cases) {
        SCOPED_TRACE(c.name);
        options o;
        o.prepare = c.make;
        game g(x, o);
        ASSERT_TRUE(g.wait_window()) << g.stderr_text();
        leave_through_main_menu(g);
        ASSERT_EQ(g.wait_exit(), 0) << g.stderr_text();
        struct stat st;
        ASSERT_EQ(lstat((g.dir / "allegro.cfg").c_str(), &st), 0);
        if (!c.replaced) {
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(lines_containing(g.stderr_text(), "settings could not be saved"), 1)
                << g.stderr_text();
            continue;
        }
        EXPECT_TRUE(S_ISREG(st.st_mode));
        const std::string cfg = g.read("allegro.cfg");
        EXPECT_NE(cfg.find("hue = 50"), std::string::npos) << "defaults, as with no file:\n" << cfg;
        EXPECT_NE(cfg.find("[GAMEPAD]"), std::string::npos) << cfg;
        EXPECT_EQ(lines_containing(g.stderr_text(), "settings could not be saved"), 0);
    }
}

// A settings file kept elsewhere behind a symbolic link (a dotfiles directory): the link stays
// and the file it names is saved; a link to a file not made yet gets the file.
TEST(SettingsSave, LinkToTheSettingsStaysALink)
{
    const std::pair<const char *, bool> cases[] = {{"link to a file", true},
                                                   {"dangling link", false}};
    xvfb x;
    ASSERT_TRUE(x.ok());
    for (const auto &[name, target_exists] : cases) {
        SCOPED_TRACE(name);
        options o;
        o.prepare = [target_exists = target_exists](const fs::path &d) {
            fs::create_directory(d / "dotfiles");
            if (target_exists)
                std::ofstream(d / "dotfiles/kestrawn.cfg") << OLD_SETTINGS;
            fs::create_symlink("dotfiles/kestrawn.cfg", d / "allegro.cfg");
        };
        game g(x, o);
        ASSERT_TRUE(g.wait_window()) << g.stderr_text();
        leave_through_main_menu(g);
        ASSERT_EQ(g.wait_exit(), 0) << g.stderr_text();
        EXPECT_TRUE(fs::is_symlink(g.dir / "allegro.cfg"));
        const std::string cfg = g.read("dotfiles/kestrawn.cfg");
        EXPECT_NE(cfg.find(target_exists ? "hue = 70" : "hue = 50"), std::string::npos) << cfg;
        EXPECT_NE(cfg.find("[GAMEPAD]"), std::string::npos) << cfg;
        EXPECT_EQ(leftovers(g), std::vector<std::string>{});
        EXPECT_EQ(std::distance(fs::directory_iterator(g.dir / "dotfiles"), {}), 1);
    }
}

// Two windowed games started from one directory: the one that ends last keeps the other's
// saved change, which it did not make itself.
TEST(SettingsSave, TwoCopiesInOneDirectoryKeepEachOthersChanges)
{
    xvfb x;
    ASSERT_TRUE(x.ok());
    options first_options;
    first_options.config = "[GFX]\nfullscreen = 0\n";
    game first(x, first_options);
    ASSERT_TRUE(first.wait_window()) << first.stderr_text();
    first.key("space");  // main menu
    std::this_thread::sleep_for(800ms);
    first.key("Down Return");  // Options
    std::this_thread::sleep_for(700ms);
    first.key("Down Return");  // Sound
    std::this_thread::sleep_for(700ms);
    first.key("Right");  // sound volume 5 -> 6, in memory until the first copy ends
    std::this_thread::sleep_for(300ms);

    // The second copy is the same executable, so it shares the settings file beside it.
    options second_options;
    second_options.program = (first.dir / "kestrawn").string();
    game second(x, second_options);
    std::this_thread::sleep_for(3s);  // its window has the first one's name: wait it out
    ASSERT_TRUE(second.running()) << second.stderr_text();

    kill(first.pid(), SIGTERM);
    ASSERT_EQ(first.wait_exit(20s), 0) << first.stderr_text();
    ASSERT_NE(first.read("allegro.cfg").find("sound_volume = 6"), std::string::npos);

    kill(second.pid(), SIGTERM);
    ASSERT_EQ(second.wait_exit(20s), 0) << second.stderr_text();
    const std::string cfg = first.read("allegro.cfg");
    EXPECT_NE(cfg.find("sound_volume = 6"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("fullscreen = 0"), std::string::npos) << cfg;
    EXPECT_EQ(leftovers(first), std::vector<std::string>{});
}

// Root may write any file; a settings file without a write permission bit is still kept.
TEST(SettingsSave, ReadOnlyFileIsKeptEvenForRoot)
{
    xvfb x;
    ASSERT_TRUE(x.ok());
    options o;
    o.prepare = [](const fs::path &d) {
        std::ofstream(d / "allegro.cfg") << OLD_SETTINGS;
        fs::permissions(d / "allegro.cfg",
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    };
    game g(x, o);
    ASSERT_TRUE(g.wait_window()) << g.stderr_text();
    leave_through_main_menu(g);
    ASSERT_EQ(g.wait_exit(), 0) << g.stderr_text();
    EXPECT_EQ(g.read("allegro.cfg"), OLD_SETTINGS);
    EXPECT_EQ(lines_containing(g.stderr_text(), "allegro.cfg is read-only"), 1) << g.stderr_text();
    EXPECT_EQ(leftovers(g), std::vector<std::string>{});
}
