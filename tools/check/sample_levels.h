// Levels of one sound sample of game.dat, in full-scale units (1.0 = the 16-bit limit).
#pragma once

#include <allegro.h>

namespace check {

struct sample_levels {
    double peak = 0;     // largest absolute sample
    double rms = 0;      // over the whole sample (a loop: over one turn)
    double loudest = 0;  // RMS of the loudest window (see below)
    double seconds = 0;
};

constexpr double LOUDEST_WINDOW_SECONDS = 0.05;

// Figures of an 8- or 16-bit mono sample as the library holds it (unsigned, centred).
sample_levels measure_sample(const SAMPLE &sample);

}  // namespace check
