// Octave value noise: smoothed lattice noise, bilinear, summed over up to eight octaves.
#pragma once

// A generator is created, tuned through noise_set_param, sampled and freed; its two tables are
// derived from parameters, so writing base_frequency or ratio directly would leave frequency
// stale.
constexpr int NOISE_MAX_OCTAVES = 8;

struct noise_generator {
    float frequency[NOISE_MAX_OCTAVES];
    // Entry i is the persistence to the power i; the persistence itself is not stored.
    float amplitude[NOISE_MAX_OCTAVES];
    float base_frequency;
    float ratio;
    float scale;
    // Stays within 1..8, because noise_sample indexes both tables with it.
    int octaves;
    float offset_x;
    float offset_y;
    float bias;
};

// Parameter numbers for noise_set_param.
enum {
    NOISE_BASE_FREQUENCY = 0,
    NOISE_PERSISTENCE,
    NOISE_RATIO,
    NOISE_SCALE,
    NOISE_OCTAVES,
    NOISE_OFFSET_X,
    NOISE_OFFSET_Y,
    NOISE_BIAS,
};

noise_generator *noise_create(float base_frequency, float persistence, float ratio, float scale,
                              int octaves, float offset_x, float offset_y, float bias);
void noise_set_param(noise_generator *g, int number, float value);
float noise_sample(const noise_generator *g, float x, float y);
void noise_free(noise_generator *g);

double lattice_noise(int x, int y);
double smooth_noise(int x, int y);
