// Octave value noise: hashed lattice values, 3x3 smoothing, bilinear interpolation.
#include "game/noise.h"

#include <cmath>
#include <cstdint>
#include <new>

// Computes repeatable noise from coordinates alone, with no stored lattice. For each octave
// noise_sample scales the point by a frequency, takes smooth_noise at the four corners of its
// cell, blends them and adds the result weighted by an amplitude; smooth_noise in turn hashes nine
// lattice points. Both per-octave tables are filled through noise_set_param, which noise_create
// also uses, so sampling only reads the generator.
double lattice_noise(int x, int y)
{
    // Wrap-around arithmetic on unsigned values: same bits as 32-bit two's complement, no overflow.
    uint32_t n = static_cast<uint32_t>(x) + 57u * static_cast<uint32_t>(y);
    n = (n << 13) ^ n;
    // The mask keeps 31 bits, so the quotient below lies in 0..2 (2 excluded) and the result above
    // -1 and up to 1. Point (0, 0) has n 0, m 1376312589 and gives about -0.28.
    uint32_t m = (n * (n * n * 15731u + 789221u) + 1376312589u) & 0x7FFFFFFFu;
    return 1.0 - static_cast<double>(m) / 1073741824.0;
}

double smooth_noise(int x, int y)
{
    double corners = lattice_noise(x - 1, y - 1) + lattice_noise(x + 1, y - 1) +
                     lattice_noise(x - 1, y + 1) + lattice_noise(x + 1, y + 1);
    double sides = lattice_noise(x - 1, y) + lattice_noise(x + 1, y) + lattice_noise(x, y - 1) +
                   lattice_noise(x, y + 1);
    double centre = lattice_noise(x, y);
    // The weights are 1/4 for the centre, 1/8 per side and 1/16 per corner; they add up to 1, so
    // the range of lattice_noise is kept.
    return (centre + corners * 0.25 + sides * 0.5) * 0.25;
}

// Fills all eight entries, so the octave count can change later without a recompute. Base 1 and
// ratio 0.5 give 1, 2, 4 and so on up to 128.
static void compute_frequencies(noise_generator *g)
{
    double step = 1.0 / static_cast<double>(g->ratio);
    for (int i = 0; i < NOISE_MAX_OCTAVES; i++)
        g->frequency[i] = static_cast<float>(g->base_frequency * std::pow(step, i));
}

void noise_set_param(noise_generator *g, int number, float value)
{
    if (!g)
        return;
    switch (number) {
    case NOISE_BASE_FREQUENCY:
        g->base_frequency = value;
        compute_frequencies(g);
        break;
    case NOISE_PERSISTENCE:
        // Octave 0 has weight 1 whatever the persistence; 0.5 gives 1, 0.5, 0.25 and so on.
        for (int i = 0; i < NOISE_MAX_OCTAVES; i++)
            g->amplitude[i] = static_cast<float>(std::pow(static_cast<double>(value), i));
        break;
    case NOISE_RATIO:
        g->ratio = value;
        compute_frequencies(g);
        break;
    case NOISE_SCALE:
        g->scale = value;
        break;
    case NOISE_OCTAVES:
        // Truncation lands in 1..8 exactly for values in [1, 9); checked in float so that
        // huge values and NaN never reach the int conversion.
        if (value >= 1.0f && value < 9.0f)
            g->octaves = static_cast<int>(value);
        break;
    case NOISE_OFFSET_X:
        g->offset_x = value;
        break;
    case NOISE_OFFSET_Y:
        g->offset_y = value;
        break;
    case NOISE_BIAS:
        g->bias = value;
        break;
    default:
        break;
    }
}

noise_generator *noise_create(float base_frequency, float persistence, float ratio, float scale,
                              int octaves, float offset_x, float offset_y, float bias)
{
    noise_generator *g = new (std::nothrow) noise_generator();
    if (!g)
        return nullptr;
    // A full set of defaults comes first: setting the base frequency below already divides by
    // ratio, and an octave count that noise_set_param rejects leaves the 4 in place.
    g->base_frequency = 1.0f;
    g->ratio = 0.5f;
    g->scale = 1.0f;
    g->octaves = 4;
    g->offset_x = 0.0f;
    g->offset_y = 0.0f;
    g->bias = 0.0f;
    compute_frequencies(g);
    noise_set_param(g, NOISE_PERSISTENCE, 0.5f);

    noise_set_param(g, NOISE_BASE_FREQUENCY, base_frequency);
    noise_set_param(g, NOISE_PERSISTENCE, persistence);
    noise_set_param(g, NOISE_RATIO, ratio);
    noise_set_param(g, NOISE_SCALE, scale);
    noise_set_param(g, NOISE_OCTAVES, static_cast<float>(octaves));
    noise_set_param(g, NOISE_OFFSET_X, offset_x);
    noise_set_param(g, NOISE_OFFSET_Y, offset_y);
    noise_set_param(g, NOISE_BIAS, bias);
    return g;
}

float noise_sample(const noise_generator *g, float x, float y)
{
    if (!g)
        return 0.0f;
    x += g->offset_x;
    y += g->offset_y;
    float sum = 0.0f;
    for (int i = 0; i < g->octaves; i++) {
        double f = g->frequency[i];
        double xf = x * f;
        double yf = y * f;
        // Splits the position into cell and fraction: 2.75 gives cell 2 and fraction 0.75.
        int X = static_cast<int>(xf);
        int Y = static_cast<int>(yf);
        double fx = xf - X;
        float fy = static_cast<float>(yf - Y);

        float a = static_cast<float>(smooth_noise(X, Y));
        float b = static_cast<float>(smooth_noise(X + 1, Y));
        float c = static_cast<float>(smooth_noise(X, Y + 1));
        float d = static_cast<float>(smooth_noise(X + 1, Y + 1));

        // Blends along x on both rows, then along y. With both fractions 0 the result is corner a.
        double lower = a * (1.0 - fx) + b * fx;
        double upper = c * (1.0 - fx) + d * fx;
        double value = lower * (1.0 - fy) + upper * fy;
        sum = static_cast<float>(sum + g->amplitude[i] * value);
    }
    // Nothing is clamped: two octaves with weights 1 and 0.5 can reach 1.5, which scale 255 turns
    // into 382.5 before the bias.
    return static_cast<float>(g->bias + static_cast<double>(g->scale) * sum);
}

// Null is allowed, so a failed noise_create needs no check here.
void noise_free(noise_generator *g)
{
    delete g;
}
