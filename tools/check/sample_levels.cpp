// Peak, RMS and the loudest 50 ms of a sample, read from the library's unsigned data.
#include "sample_levels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace check {

namespace {

std::vector<double> signed_samples(const SAMPLE &sample)
{
    const int channels = sample.stereo ? 2 : 1;
    const size_t n = static_cast<size_t>(sample.len) * channels;
    std::vector<double> x(n);
    for (size_t i = 0; i < n; i++) {
        if (sample.bits == 8)
            x[i] = (static_cast<const unsigned char *>(sample.data)[i] - 128) / 128.0;
        else
            x[i] = (static_cast<const unsigned short *>(sample.data)[i] - 32768) / 32768.0;
    }
    return x;
}

}  // namespace

sample_levels measure_sample(const SAMPLE &sample)
{
    sample_levels levels;
    const std::vector<double> x = signed_samples(sample);
    if (x.empty() || sample.freq <= 0)
        return levels;
    levels.seconds = static_cast<double>(sample.len) / sample.freq;

    // Running sum of squares: every window position is measured, not a grid of them.
    std::vector<double> sums(x.size() + 1, 0.0);
    for (size_t i = 0; i < x.size(); i++) {
        levels.peak = std::max(levels.peak, std::fabs(x[i]));
        sums[i + 1] = sums[i] + x[i] * x[i];
    }
    levels.rms = std::sqrt(sums.back() / x.size());

    const int channels = sample.stereo ? 2 : 1;
    const size_t window =
        std::min(x.size(), static_cast<size_t>(LOUDEST_WINDOW_SECONDS * sample.freq) * channels);
    double most = 0;
    for (size_t at = 0; at + window <= x.size(); at += channels)
        most = std::max(most, sums[at + window] - sums[at]);
    levels.loudest = std::sqrt(most / window);
    return levels;
}

}  // namespace check
