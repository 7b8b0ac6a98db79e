// A look at music.it before the module library sees it: that library trusts the file and
// crashes, hangs, exits or writes files on some damaged ones.
#pragma once

#include <string>

constexpr long MAX_MODULE_SIZE = 32L << 20;  // bytes; far beyond the game's module

// Null when `bytes` hold an IT module whose every count, offset, instrument, sample and
// pattern is within what the format allows and the library handles; otherwise why not.
const char *module_fault(const std::string &bytes);
