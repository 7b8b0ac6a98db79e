// A look at a data file's structure before the library's loader sees it: that loader trusts
// every count and size in the file and crashes on a truncated or damaged one.
#pragma once

// True when the path names a plain file of a sane size (packed or not) holding a datafile
// whose counts, properties and chunk sizes all fit in what the file holds, and whose objects
// are 8-bit pictures, fonts and 8- or 16-bit samples each agreeing with its chunk's bytes.
bool data_file_is_sound(const char *path);
