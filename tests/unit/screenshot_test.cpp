// Screenshot series: first free number, gaps filled, never a file overwritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include <sys/resource.h>

#include "shell/screenshot.h"
#include "temp_dir.h"

namespace {

// Runs a screenshot series in real directories and checks what is left on disk, reading pictures
// back through Allegro or as raw bytes. Each test enters a fresh temp_dir before it creates the
// series, which is given only a prefix and an extension and so works in the current directory.
// current_name asks the series which name it would use next, while shot builds the same names
// independently, so the tests can fill, free or inspect a chosen number.
std::string current_name(const screenshot_series *s)
{
    char name[64];
    screenshot_file_name(s, name, sizeof name);
    return name;
}

}  // namespace

TEST(Screenshots, NumberingSkipsNamesInUse)
{
    // A save moves the series on by itself: the name goes from 0000 to 0001 with no call to
    // screenshot_series_advance.
    temp_dir dir;
    dir.enter();
    screenshot_series *s = screenshot_series_create("SHOT", "TGA");
    EXPECT_EQ(current_name(s), "SHOT0000.TGA");

    BITMAP *picture = create_bitmap_ex(8, 320, 200);
    clear_to_color(picture, 3);
    screenshot_save(s, picture);
    EXPECT_EQ(current_name(s), "SHOT0001.TGA");
    ASSERT_TRUE(exists(dir.file("SHOT0000.TGA").c_str()));
    BITMAP *back = load_bitmap(dir.file("SHOT0000.TGA").c_str(), nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 320);
    EXPECT_EQ(back->h, 200);
    destroy_bitmap(back);
    destroy_bitmap(picture);
    screenshot_series_destroy(s);
}

TEST(Screenshots, GapIsUsedFirstThenNamesInUseAreSkipped)
{
    temp_dir dir;
    dir.enter();
    dir.write("SHOT0001.TGA", "x");
    dir.write("SHOT0002.TGA", "x");
    screenshot_series *s = screenshot_series_create("SHOT", "TGA");
    EXPECT_EQ(current_name(s), "SHOT0000.TGA");
    // No picture was saved under 0000, yet advancing leaves it behind: the search goes on from the
    // current number, passes 1 and 2, and stops at 3.
    screenshot_series_advance(s);
    EXPECT_EQ(current_name(s), "SHOT0003.TGA");
    screenshot_series_destroy(s);
}

TEST(Screenshots, EveryNameTakenSavesNothingUntilANameIsFreed)
{
    temp_dir dir;
    dir.enter();
    auto shot = [](int i) {
        char name[32];
        std::snprintf(name, sizeof name, "SHOT%04d.TGA", i);
        return std::string(name);
    };
    // Each file holds its own number, so the comparison below notices a single overwritten file
    // among the 10,000.
    for (int i = 0; i < 10000; i++)
        dir.write(shot(i), "mine " + std::to_string(i));
    screenshot_series *s = screenshot_series_create("SHOT", "TGA");
    BITMAP *picture = create_bitmap_ex(8, 32, 20);
    clear_to_color(picture, 3);
    screenshot_save(s, picture);
    // The second press shows that a save which found no name leaves the series fit for another
    // try.
    screenshot_save(s, picture);
    for (int i = 0; i < 10000; i++)
        ASSERT_EQ(dir.read(shot(i)), "mine " + std::to_string(i)) << shot(i);

    // A name freed meanwhile is found again, wherever it lies.
    std::remove(dir.file(shot(4321)).c_str());
    screenshot_save(s, picture);
    BITMAP *back = load_bitmap(dir.file(shot(4321)).c_str(), nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 32);
    destroy_bitmap(back);
    destroy_bitmap(picture);
    screenshot_series_destroy(s);
}

// The name is chosen ahead of the press; a file that took it since then is not overwritten.
TEST(Screenshots, FileThatTookTheNameSinceIsKept)
{
    temp_dir dir;
    dir.enter();
    screenshot_series *s = screenshot_series_create("SHOT", "TGA");
    // The series must have settled on 0000 before the file below appears, or the test would only
    // repeat the case of a name already in use.
    ASSERT_EQ(current_name(s), "SHOT0000.TGA");
    dir.write("SHOT0000.TGA", "someone else's");
    BITMAP *picture = create_bitmap_ex(8, 32, 20);
    clear_to_color(picture, 3);
    // The same press falls back to 0001 instead of losing the picture, which makes 0002 the next
    // name.
    screenshot_save(s, picture);
    EXPECT_EQ(dir.read("SHOT0000.TGA"), "someone else's");
    BITMAP *back = load_bitmap(dir.file("SHOT0001.TGA").c_str(), nullptr);
    EXPECT_NE(back, nullptr);
    if (back)
        destroy_bitmap(back);
    EXPECT_EQ(current_name(s), "SHOT0002.TGA");
    destroy_bitmap(picture);
    screenshot_series_destroy(s);
}

namespace {

std::string shot(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "SHOT%04d.TGA", i);
    return name;
}

int lines(const std::string &text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

// Names the series cannot take (a directory, a dangling link) among names all taken: a press
// looks at each name once, however the directory is filled.
TEST(Screenshots, EveryNameTakenWithADirectoryAndADanglingLinkTakesOnePass)
{
    temp_dir dir;
    dir.enter();
    // Numbers 0 and 1 are kept for the directory and the link, so 9,998 plain files and these two
    // use up all 10,000 names.
    for (int i = 0; i < 10000; i++)
        if (i != 0 && i != 1)
            dir.write(shot(i), "mine");
    std::filesystem::create_directory(dir.path / shot(0));
    // The link's target does not exist, so a test that follows links would call this name free
    // although its directory entry is there.
    std::filesystem::create_symlink("nowhere", dir.path / shot(1));
    screenshot_series *s = screenshot_series_create("SHOT", "TGA");
    BITMAP *picture = create_bitmap_ex(8, 32, 20);
    testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    screenshot_save(s, picture);
    screenshot_save(s, picture);
    const auto took = std::chrono::steady_clock::now() - start;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_LT(took, std::chrono::seconds(3)) << "two presses, 20,000 names: a blink, not minutes";
    // One line for each press, not one for each name tried.
    EXPECT_EQ(lines(said), 2) << said;
    EXPECT_NE(said.find("every name from SHOT0000.TGA to SHOT9999.TGA is taken"), std::string::npos)
        << said;
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / shot(0)));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / shot(1)));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 10000)
        << "no picture, no temporary file left";
    destroy_bitmap(picture);
    screenshot_series_destroy(s);
}

// A write that fails part way (a full disk; here a file size limit) leaves no file at all, and
// the name is used by the next press that succeeds.
TEST(Screenshots, FailedWriteLeavesNothingAndSaysSo)
{
    temp_dir dir;
    dir.enter();
    screenshot_series *s = screenshot_series_create("SHOT", "TGA");
    // 320 x 200 pixels of one byte each make 64,000 bytes, far over the 4096 allowed below, so the
    // write starts and then fails.
    BITMAP *picture = create_bitmap_ex(8, 320, 200);
    clear_to_color(picture, 4);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // By default this signal ends the process. While it is ignored, a write past the limit fails
    // with EFBIG instead, and the save can report it.
    void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    // Only the soft limit is lowered. With the hard limit unchanged, the old value can be set
    // again without special rights.
    limited.rlim_cur = 4096;
    testing::internal::CaptureStderr();
    setrlimit(RLIMIT_FSIZE, &limited);
    screenshot_save(s, picture);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "Error: the screenshot could not be saved: File too large\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 0);

    // The failed press did not use up its number: the same series now saves as 0000.
    screenshot_save(s, picture);
    BITMAP *back = load_bitmap(dir.file(shot(0)).c_str(), nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(getpixel(back, 319, 199), 4);
    destroy_bitmap(back);
    destroy_bitmap(picture);
    screenshot_series_destroy(s);
}

// A picture with no symmetry, read back by the format's own rules: the header names the
// origin corner, and the rows and columns lie in the order it says. The file is the one the
// library's own writer makes of the same picture, byte for byte.
TEST(Screenshots, TgaRowsLieInTheOrderItsHeaderNames)
{
    temp_dir dir;
    dir.enter();
    constexpr int W = 5, H = 3;
    BITMAP *picture = create_bitmap_ex(8, W, H);
    // Each pixel gets its own value from 1 to 15, for example (2, 1) gets 1 + 2 + 5 * 1 = 8, so a
    // flip in either direction shows.
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            putpixel(picture, x, y, 1 + x + W * y);
    screenshot_series *s = screenshot_series_create("SHOT", "TGA");
    screenshot_save(s, picture);
    screenshot_series_destroy(s);
    const std::string tga = dir.read(shot(0));

    const auto byte = [&](size_t at) { return static_cast<unsigned char>(tga.at(at)); };
    // TGA stores its 16-bit fields low byte first, so the bytes 5, 0 give 5.
    const auto word = [&](size_t at) { return byte(at) | byte(at + 1) << 8; };
    ASSERT_GE(tga.size(), 18u);
    EXPECT_EQ(byte(2), 1) << "uncompressed, colour-mapped";
    EXPECT_EQ(word(12), W);
    EXPECT_EQ(word(14), H);
    EXPECT_EQ(byte(16), 8) << "bits per pixel";
    const int descriptor = byte(17);
    const bool top_first = descriptor & 0x20, right_first = descriptor & 0x10;
    // The pixels come after the 18-byte header, the ID text (length in byte 0) and the colour map
    // (entry count at 5, bits per entry at 7, rounded up to whole bytes). With no ID and 256
    // entries of 24 bits they would start at 18 + 256 * 3 = 786.
    const size_t pixels = 18 + byte(0) + static_cast<size_t>(word(5)) * ((byte(7) + 7) / 8);
    ASSERT_EQ(tga.size(), pixels + W * H);
    for (int row = 0; row < H; row++)
        for (int column = 0; column < W; column++) {
            // Turns a stored position back into picture coordinates. In a file with its bottom row
            // first and its left column first, stored row 0 is y = 2, so the first pixel byte must
            // be 1 + 0 + 5 * 2 = 11.
            const int x = right_first ? W - 1 - column : column;
            const int y = top_first ? row : H - 1 - row;
            EXPECT_EQ(byte(pixels + row * W + column), 1 + x + W * y)
                << "stored row " << row << ", column " << column;
        }

    // The colour map is part of the byte comparison, so the library's writer has to be given the
    // palette now in force.
    PALETTE palette;
    get_palette(palette);
    ASSERT_EQ(save_bitmap(dir.file("library.tga").c_str(), picture, palette), 0);
    EXPECT_EQ(tga, dir.read("library.tga"));
    destroy_bitmap(picture);
}
