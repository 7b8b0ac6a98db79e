// Screenshot series: the next free PREFIXnnnn.EXT name, and saving the draw buffer.
#include "shell/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int NAME_COUNT = 10000;  // SHOT0000 to SHOT9999
constexpr int NO_FREE_NAME = -1;

// Claims the name by creating the file exclusively: a file that appeared since the name was
// chosen is never overwritten. 0, or the errno of the failure.
int claim_name(const char *name)
{
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    close(fd);
    return 0;
}

bool save_copy_or_bitmap(const char *name, BITMAP *bitmap, const PALETTE palette)
{
    if (!is_video_bitmap(bitmap))
        return save_bitmap(name, bitmap, palette) == 0;
    BITMAP *copy = create_bitmap(SCREEN_W, SCREEN_H);
    if (!copy)
        return false;
    blit(bitmap, copy, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    const bool saved = save_bitmap(name, copy, palette) == 0;
    destroy_bitmap(copy);
    return saved;
}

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
    // Every name is tried once, from the next number up and then from 0; when all are taken
    // the series has no name and saves nothing.
    const int start = series->number < 0 ? 0 : series->number + 1;
    char name[64];
    for (int i = 0; i < NAME_COUNT; i++) {
        series->number = (start + i) % NAME_COUNT;
        screenshot_file_name(series, name, sizeof name);
        if (!exists(name))
            return;
    }
    series->number = NO_FREE_NAME;
}

void screenshot_save(screenshot_series *series, BITMAP *bitmap)
{
    if (!series)
        return;
    if (series->number == NO_FREE_NAME)
        screenshot_series_advance(series);  // files may have been removed meanwhile
    char name[64];
    int error = EEXIST;
    // A name taken since it was chosen moves the series on; any other failure (a directory
    // that cannot be written) saves nothing this time.
    for (int attempt = 0; attempt < NAME_COUNT && series->number != NO_FREE_NAME; attempt++) {
        screenshot_file_name(series, name, sizeof name);
        error = claim_name(name);
        if (error != EEXIST)
            break;
        screenshot_series_advance(series);
    }
    if (series->number == NO_FREE_NAME)
        return;
    if (error == 0) {
        PALETTE palette;
        get_palette(palette);
        if (!bitmap || !save_copy_or_bitmap(name, bitmap, palette))
            unlink(name);  // no empty file left for a picture that was not written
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
