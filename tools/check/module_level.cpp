// Renders a tune with DUMB into its own (unclipped) sample buffers and measures it.
#include "module_level.h"

#include <algorithm>
#include <cmath>

namespace check {

// Renders the tune block by block into one reused stereo buffer, keeping a running peak and sum of
// squares over both channels. With no renderer, or nothing rendered, the figures stay zero.
tune_levels measure_tune(DUH *module, int start_order, double seconds)
{
    tune_levels levels;
    DUH_SIGRENDERER *renderer = dumb_it_start_at_order(module, 2, start_order);
    if (!renderer)
        return levels;
    constexpr long BLOCK = 4096;
    constexpr double FULL_SCALE = 0x800000;  // DUMB's samples are 24-bit
    sample_t **buffer = allocate_sample_buffer(2, BLOCK);
    long left = static_cast<long>(seconds * MUSIC_RATE);
    double sum = 0;
    long count = 0;
    while (left > 0) {
        const long want = std::min(left, BLOCK);
        // DUMB adds its output to what the buffer already holds, so the last block must be cleared
        // first.
        dumb_silence(buffer[0], 2 * want);
        const long got =
            duh_sigrenderer_generate_samples(renderer, 1.0f, 65536.0f / MUSIC_RATE, want, buffer);
        for (long i = 0; i < 2 * got; i++) {
            const double v = buffer[0][i] / FULL_SCALE;
            levels.peak = std::max(levels.peak, std::fabs(v));
            sum += v * v;
        }
        count += 2 * got;
        // A short block means the tune has ended; count holds only rendered samples, so early ends
        // don't dilute the RMS.
        if (got < want)
            break;
        left -= got;
    }
    destroy_sample_buffer(buffer);
    duh_end_sigrenderer(renderer);
    if (count)
        levels.rms = std::sqrt(sum / count);
    return levels;
}

}  // namespace check
