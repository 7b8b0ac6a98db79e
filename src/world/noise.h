// Octave value noise: smoothed lattice noise, bilinear, summed over up to eight octaves.
#pragma once

constexpr int NOISE_MAX_OCTAVES = 8;

struct noise_generator {
    float frequency[NOISE_MAX_OCTAVES];
    float amplitude[NOISE_MAX_OCTAVES];
    float base_frequency;
    float ratio;
    float scale;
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

// noise_sample over the whole-number points of a width x height field, row by row, with the
// same bits: each octave's smoothed lattice values are computed once for the field instead
// of nine hashes per corner per sample. Snapshots the generator's parameters.
struct noise_field;
noise_field *noise_field_create(const noise_generator *g, int width, int height);
// out[x] = noise_sample(g, x, y) for x in 0..width-1.
void noise_field_row(const noise_field *f, int y, float *out);
void noise_field_free(noise_field *f);

double lattice_noise(int x, int y);
double smooth_noise(int x, int y);
