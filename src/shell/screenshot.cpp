// Screenshot series: the next free PREFIXnnnn.EXT name, and saving the draw buffer.
#include "shell/screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int LAST_NUMBER = 9999;

char *copy_text(const char *text)
{
    const size_t n = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(n));
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

} // namespace

void screenshot_file_name(const screenshot_series *series, char *out, int size)
{
    std::snprintf(out, size, "%s%04d.%s", series->prefix, series->number, series->extension);
}

screenshot_series *screenshot_series_create(const char *prefix, const char *extension)
{
    screenshot_series *series = static_cast<screenshot_series *>(std::malloc(sizeof *series));
    if (!series)
        return nullptr;
    series->prefix = copy_text(prefix);
    series->extension = copy_text(extension);
    if (!series->prefix || !series->extension) {
        screenshot_series_destroy(series);
        return nullptr;
    }
    series->number = -1;
    screenshot_series_advance(series);
    return series;
}

void screenshot_series_advance(screenshot_series *series)
{
    char name[64];
    for (;;) {
        series->number++;
        if (series->number > LAST_NUMBER) {
            // Every name is taken: start again at 0 and overwrite.
            series->number = 0;
            return;
        }
        screenshot_file_name(series, name, sizeof name);
        if (!exists(name))
            return;
    }
}

void screenshot_save(screenshot_series *series, BITMAP *bitmap)
{
    if (!series)
        return;
    char name[64];
    screenshot_file_name(series, name, sizeof name);
    PALETTE palette;
    get_palette(palette);
    if (bitmap) {
        if (is_video_bitmap(bitmap)) {
            BITMAP *copy = create_bitmap(SCREEN_W, SCREEN_H);
            if (copy) {
                blit(bitmap, copy, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
                save_bitmap(name, copy, palette);
                destroy_bitmap(copy);
            }
        } else {
            save_bitmap(name, bitmap, palette);
        }
    }
    screenshot_series_advance(series);
}

void screenshot_series_destroy(screenshot_series *series)
{
    if (!series)
        return;
    std::free(series->prefix);
    std::free(series->extension);
    std::free(series);
}
