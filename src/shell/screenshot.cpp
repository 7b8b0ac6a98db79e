// Screenshot series: the next free PREFIXnnnn.EXT name, and saving the draw buffer.
#include "shell/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include <sys/stat.h>
#include <unistd.h>

#include "core/file_replace.h"

namespace {

constexpr int NAME_COUNT = 10000;  // SHOT0000 to SHOT9999
constexpr int NO_FREE_NAME = -1;

// Any entry counts, a directory or a dangling link included: a picture never goes there.
bool name_in_use(const char *name)
{
    struct stat st;
    return lstat(name, &st) == 0;
}

// Looks at `count` names at most, from `first` on (wrapping after 9999): the series takes the
// first free one, or has none.
void advance_from(screenshot_series *series, int first, int count)
{
    char name[64];
    for (int i = 0; i < count; i++) {
        series->number = (first + i) % NAME_COUNT;
        screenshot_file_name(series, name, sizeof name);
        if (!name_in_use(name))
            return;
    }
    series->number = NO_FREE_NAME;
}

// A packfile that collects what the library's image writers put into it, so that the picture
// reaches the disk through checked writes only.
int memory_fclose(void *)
{
    return 0;
}
int memory_getc(void *)
{
    return EOF;
}
int memory_ungetc(int, void *)
{
    return EOF;
}
long memory_fread(void *, long, void *)
{
    return 0;
}
int memory_putc(int c, void *bytes)
{
    static_cast<std::string *>(bytes)->push_back(static_cast<char>(c));
    return c;
}
long memory_fwrite(const void *p, long n, void *bytes)
{
    static_cast<std::string *>(bytes)->append(static_cast<const char *>(p), static_cast<size_t>(n));
    return n;
}
int memory_fseek(void *, int)
{
    return -1;
}
int memory_feof(void *)
{
    return 1;
}
int memory_ferror(void *)
{
    return 0;
}

PACKFILE_VTABLE memory_file = {memory_fclose, memory_getc, memory_ungetc,
                               memory_fread,  memory_putc, memory_fwrite,
                               memory_fseek,  memory_feof, memory_ferror};

using image_writer = int (*)(PACKFILE *, BITMAP *, const RGB *);

// The extension selects the image format, as the library's save_bitmap would choose it.
image_writer writer_for(const char *extension)
{
    if (strcasecmp(extension, "TGA") == 0)
        return save_tga_pf;
    if (strcasecmp(extension, "BMP") == 0)
        return save_bmp_pf;
    if (strcasecmp(extension, "PCX") == 0)
        return save_pcx_pf;
    return nullptr;
}

bool encode(image_writer write, BITMAP *bitmap, const PALETTE palette, std::string &bytes)
{
    PACKFILE *f = pack_fopen_vtable(&memory_file, &bytes);
    if (!f)
        return false;
    *allegro_errno = 0;
    const bool written = write(f, bitmap, palette) == 0;
    pack_fclose(f);
    return written;
}

bool encode_copy_or_bitmap(image_writer write, BITMAP *bitmap, const PALETTE palette,
                           std::string &bytes)
{
    if (!is_video_bitmap(bitmap))
        return encode(write, bitmap, palette, bytes);
    BITMAP *copy = create_bitmap(SCREEN_W, SCREEN_H);
    if (!copy)
        return false;
    blit(bitmap, copy, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    const bool encoded = encode(write, copy, palette, bytes);
    destroy_bitmap(copy);
    return encoded;
}

void report_not_saved(const char *reason)
{
    std::fprintf(stderr, "Error: the screenshot could not be saved: %s\n", reason);
}

char *copy_text(const char *text)
{
    const size_t n = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(n));
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

}  // namespace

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
    // the series has no name.
    advance_from(series, series->number < 0 ? 0 : series->number + 1, NAME_COUNT);
}

void screenshot_save(screenshot_series *series, BITMAP *bitmap)
{
    if (!series)
        return;
    const image_writer write = writer_for(series->extension);
    PALETTE palette;
    get_palette(palette);
    std::string bytes;
    if (!write || !bitmap || !encode_copy_or_bitmap(write, bitmap, palette, bytes)) {
        report_not_saved("the picture could not be encoded");
        return;
    }
    // The whole picture is on disk under a hidden name before it gets its own, so a full disk
    // or a crash never leaves a cut picture under a screenshot's name.
    std::string temporary;
    int error = stage_file("." + std::string(series->prefix), bytes, -1, temporary);
    if (error) {
        report_not_saved(std::strerror(error));
        return;
    }
    // One pass over the names at most, from the current one (taken meanwhile, or a directory
    // or a dangling link the series does not know of) on; a name is tried by taking it.
    const int first = series->number == NO_FREE_NAME ? 0 : series->number;
    char name[64];
    int tried = 0;
    error = EEXIST;
    while (tried < NAME_COUNT && error == EEXIST) {
        series->number = (first + tried) % NAME_COUNT;
        screenshot_file_name(series, name, sizeof name);
        error = place_staged_file(temporary, name);
        tried++;
    }
    if (error) {
        unlink(temporary.c_str());
        if (error != EEXIST) {
            report_not_saved(std::strerror(error));
            return;
        }
        series->number = NO_FREE_NAME;
        char last[64];
        screenshot_series one = *series;
        one.number = 0;
        screenshot_file_name(&one, name, sizeof name);
        one.number = NAME_COUNT - 1;
        screenshot_file_name(&one, last, sizeof last);
        const std::string reason =
            std::string("every name from ") + name + " to " + last + " is taken";
        report_not_saved(reason.c_str());
        return;
    }
    // The names not looked at in this pass are the ones still to look at.
    advance_from(series, (series->number + 1) % NAME_COUNT, NAME_COUNT - tried);
}

void screenshot_series_destroy(screenshot_series *series)
{
    if (!series)
        return;
    std::free(series->prefix);
    std::free(series->extension);
    std::free(series);
}
