// Screenshot series: first free number, gaps filled, never a file overwritten.
#include <gtest/gtest.h>

#include <cstdio>

#include "shell/screenshot.h"
#include "temp_dir.h"

namespace {

std::string current_name(const screenshot_series *s)
{
    char name[64];
    screenshot_file_name(s, name, sizeof name);
    return name;
}

} // namespace

TEST(Screenshots, NumberingSkipsNamesInUse)
{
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
    for (int i = 0; i < 10000; i++)
        dir.write(shot(i), "mine " + std::to_string(i));
    screenshot_series *s = screenshot_series_create("SHOT", "TGA");
    BITMAP *picture = create_bitmap_ex(8, 32, 20);
    clear_to_color(picture, 3);
    screenshot_save(s, picture);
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
    ASSERT_EQ(current_name(s), "SHOT0000.TGA");
    dir.write("SHOT0000.TGA", "someone else's");
    BITMAP *picture = create_bitmap_ex(8, 32, 20);
    clear_to_color(picture, 3);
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
