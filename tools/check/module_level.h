// Levels of one tune of the music module as DUMB renders it, before the mixer.
#pragma once

#include <aldumb.h>

namespace check {

struct tune_levels {
    double peak = 0;  // full-scale units; above 1 the 16-bit stream would clip
    double rms = 0;
};

constexpr int MUSIC_RATE = 44100;

// Renders `seconds` of stereo from `start_order` at DUMB volume 1.
tune_levels measure_tune(DUH *module, int start_order, double seconds);

}  // namespace check
