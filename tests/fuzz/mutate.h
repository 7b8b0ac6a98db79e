// Damage done to a sound file the way the fuzzer does it: bit flips, changed header fields,
// offsets and lengths, and cuts at the boundaries between structures.
#pragma once

#include <random>
#include <string>

#include "file_layout.h"

namespace fuzz {

// One mutation (sometimes a few) of `good`, whose map is `map`; `what` names it.
std::string mutate(const std::string &good, const layout::file_map &map, std::mt19937 &random,
                   std::string &what);

}  // namespace fuzz
