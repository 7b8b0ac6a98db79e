// Reads the soundtrack's text score (channels, phrases, patterns, order list)
// and turns it into an IT module, given the synthesised samples by name.
#pragma once

#include "it_module.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace music {

struct ScoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds the module from the score in `path` (and the files it includes).
// Throws ScoreError naming the file and line of the first mistake.
ItModule score_load(const std::string &path, std::vector<ItSample> samples);

// The same from text held in memory; `name` labels errors, includes are
// resolved relative to `dir`.
ItModule score_parse(const std::string &text, const std::string &name, const std::string &dir,
                     std::vector<ItSample> samples);

}  // namespace music
