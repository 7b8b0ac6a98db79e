// How the library's sample mixer scales one voice on its way to the output, as captured
// from its 16-bit output through a file-backed ALSA device.
#pragma once

#include <cmath>

namespace check {

// A voice of volume v and pan p reaches a channel at sample * v/255 * digital/255 * side,
// side = (255 - p)/255 on the left and p/255 on the right: a centred voice gets about
// half on each side, so that one voice panned hard to a side never clips. Captured: a
// full-scale square at volume 255, pan 128, digital volume 125 gave 8000 of 32767.
inline double voice_gain(int volume, int pan, int digital_volume)
{
    const double side = std::fmax(255 - pan, pan) / 255.0;
    return volume / 255.0 * digital_volume / 255.0 * side;
}

// The game places effects with volume 256 - d^2/256 and pan 127 - dx (dx the source's
// offset from the listener): the loudest side is reached with the source about 111 px
// to one side, at 1.53 times the gain of a centred source.
inline double placed_gain_worst(int play_volume, int digital_volume)
{
    double worst = 0;
    for (int dx = 0; dx <= 320; dx++) {
        int v = 256 - dx * dx / 256;
        v = v < 0 ? 0 : v > 255 ? 255 : v;
        const int pan = 127 - dx < 0 ? 0 : 127 - dx;
        worst = std::fmax(worst, voice_gain(v * play_volume / 255, pan, digital_volume));
    }
    return worst;
}

inline double decibels(double ratio)
{
    return ratio > 0 ? 20.0 * std::log10(ratio) : -200.0;
}

}  // namespace check
