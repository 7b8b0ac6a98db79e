// A look at a data file's structure before the library's loader sees it: that loader trusts
// every count and size in the file and crashes on a truncated or damaged one.
#pragma once

// True when the file (packed or not) holds a datafile whose object counts, properties and
// chunk sizes all fit in what the file holds. Says nothing about what the objects are.
bool data_file_is_sound(const char *path);
