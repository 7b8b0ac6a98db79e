// Modules the format allows but the module library mishandles, found by running the
// library on modules built from valid parts.
#pragma once

#include <string>

// Null when `bytes` (a module that passed the structural check) holds none of them.
const char *module_hazard(const std::string &bytes);
