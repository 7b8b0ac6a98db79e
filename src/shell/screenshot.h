// Numbered screenshots: PREFIXnnnn.EXT in the current directory, skipping names in use.
#pragma once

#include <allegro.h>

struct screenshot_series {
    int number;       // number of the next file, 0..9999; -1 when every name was taken
    char *prefix;     // owned
    char *extension;  // owned; also selects the image format
};

screenshot_series *screenshot_series_create(const char *prefix, const char *extension);
void screenshot_series_advance(screenshot_series *series);
// Writes the bitmap under the current name, or the first free one after it, then advances;
// one pass over the names at most. The picture is written whole under a hidden name first and
// then renamed, never over an existing file: with every name taken, or on any failure (a full
// disk, a directory that cannot be written), nothing is left and one line on standard error
// says why.
void screenshot_save(screenshot_series *series, BITMAP *bitmap);
void screenshot_series_destroy(screenshot_series *series);
// The file name for the current number, into a buffer of at least 32 bytes.
void screenshot_file_name(const screenshot_series *series, char *out, int size);
