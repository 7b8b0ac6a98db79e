// Renders a sound definition to mono samples in [-1, 1], ready to be written as PCM.
#pragma once
#include "sfx_def.h"
#include <vector>

namespace sfx {

constexpr int kSampleRate = 22050;

// The result peaks at def.peak_db, has no DC, and starts and ends at zero; a looped
// sound instead joins its last sample smoothly to its first.
std::vector<float> render(const SoundDef &def, int rate = kSampleRate);

}  // namespace sfx
