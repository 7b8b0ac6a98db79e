// The soundtrack's instruments, synthesised: drums from shaped noise and swept
// sines, pitched voices by additive synthesis so their loops join without a click.
#pragma once

#include "it_module.h"

#include <string>
#include <vector>

namespace music {

// Every instrument the scores may name, in a fixed order (sample n + 1 in the module).
// Each sample is normalised; its global volume sets its level in the mix.
std::vector<ItSample> synth_instruments();

// Frequency in Hz of an IT note number (C-5 = 60 = middle C, A-5 = 440 Hz).
double note_hz(int note);

}  // namespace music
