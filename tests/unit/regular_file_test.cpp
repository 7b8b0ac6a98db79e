// Only regular files of a sane size are read; anything else in their place reads as no file,
// at once (a FIFO with no writer must not block).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

#include "core/regular_file.h"
#include "core/settings.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

TEST(RegularFile, OnlyARegularFileWithinTheLimitIsRead)
{
    constexpr long long LIMIT = 100;
    struct entry_case {
        const char *name;
        std::function<void(const temp_dir &)> make;
        file_state expected;
        std::string text;
    };
    const entry_case cases[] = {
        {"missing", [](const temp_dir &) {}, file_state::not_usable, ""},
        {"FIFO", [](const temp_dir &d) { mkfifo(d.file("f").c_str(), 0644); },
         file_state::not_usable, ""},
        {"directory", [](const temp_dir &d) { fs::create_directory(d.file("f")); },
         file_state::not_usable, ""},
        {"link to /dev/zero",
         [](const temp_dir &d) { fs::create_symlink("/dev/zero", d.file("f")); },
         file_state::not_usable, ""},
        {"dangling link",
         [](const temp_dir &d) { fs::create_symlink(d.file("nothing"), d.file("f")); },
         file_state::not_usable, ""},
        {"one byte over the limit",
         [](const temp_dir &d) { d.write("f", std::string(LIMIT + 1, 'x')); },
         file_state::not_usable, ""},
        {"at the limit", [](const temp_dir &d) { d.write("f", std::string(LIMIT, 'x')); },
         file_state::readable, std::string(LIMIT, 'x')},
        {"empty", [](const temp_dir &d) { d.write("f", ""); }, file_state::readable, ""},
        {"link to a regular file",
         [](const temp_dir &d) {
             d.write("real", "[GFX]\n");
             fs::create_symlink(d.file("real"), d.file("f"));
         },
         file_state::readable, "[GFX]\n"},
    };
    for (const entry_case &c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir dir;
        c.make(dir);
        std::string text = "left over";
        EXPECT_EQ(read_regular_file(dir.file("f").c_str(), LIMIT, text), c.expected);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(is_regular_file_of_sane_size(dir.file("f").c_str(), LIMIT),
                  c.expected == file_state::readable);
    }
}

// The settings as the game reads them: a FIFO gives the defaults at once; a file far larger
// than any settings file is not read, even when it starts with settings.
TEST(RegularFile, SettingsFromSomethingElseThanAFileAreTheDefaults)
{
    temp_dir dir;
    mkfifo(dir.file("fifo").c_str(), 0644);
    dir.write("huge", "[GFX]\nhue = 70\n");
    fs::resize_file(dir.file("huge"), MAX_SETTINGS_FILE_BYTES + 1);  // sparse: no disk used
    for (const char *name : {"fifo", "huge"}) {
        settings = default_settings();
        load_settings(dir.file(name).c_str());
        EXPECT_EQ(settings.hue, 50) << name;
    }
    dir.write("small", "[GFX]\nhue = 70\n");
    load_settings(dir.file("small").c_str());
    EXPECT_EQ(settings.hue, 70);
    settings = default_settings();
}
