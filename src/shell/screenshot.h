// Numbered screenshots: PREFIXnnnn.EXT in the current directory, skipping names in use.
#pragma once

#include <allegro.h>

struct screenshot_series {
    int number;       // number of the next file, 0..9999; -1 when every name is taken
    char *prefix;     // owned
    char *extension;  // owned; also selects the image format
};

screenshot_series *screenshot_series_create(const char *prefix, const char *extension);
void screenshot_series_advance(screenshot_series *series);
// Writes the bitmap under the current name (failures are silent), then advances. Never
// overwrites a file: with every name taken nothing is saved.
void screenshot_save(screenshot_series *series, BITMAP *bitmap);
void screenshot_series_destroy(screenshot_series *series);
// The file name for the current number, into a buffer of at least 32 bytes.
void screenshot_file_name(const screenshot_series *series, char *out, int size);
