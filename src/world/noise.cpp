// Octave value noise: hashed lattice values, 3x3 smoothing, bilinear interpolation.
#include "world/noise.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

double lattice_noise(int x, int y)
{
    // Wrap-around arithmetic on unsigned values: same bits as 32-bit two's complement, no overflow.
    uint32_t n = static_cast<uint32_t>(x) + 57u * static_cast<uint32_t>(y);
    n = (n << 13) ^ n;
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
    return (centre + corners * 0.25 + sides * 0.5) * 0.25;
}

namespace {

// The arithmetic every sample does, shared by noise_sample and the field's rows so the two
// give the same bits; inline, as both run it once per point and octave.

// Splits a coordinate already multiplied by the octave's frequency into its lattice cell and
// the fraction within it.
inline int lattice_cell(double scaled, double *fraction)
{
    const int cell = static_cast<int>(scaled);
    *fraction = scaled - cell;
    return cell;
}

// Bilinear blend of the smoothed values at the cell's corners (a b over c d).
inline double blend(float a, float b, float c, float d, double fx, float fy)
{
    const double lower = a * (1.0 - fx) + b * fx;
    const double upper = c * (1.0 - fx) + d * fx;
    return lower * (1.0 - fy) + upper * fy;
}

// Adds one octave's value; the sum is kept in float between octaves.
inline float add_octave(float sum, double amplitude, double value)
{
    return static_cast<float>(sum + amplitude * value);
}

inline float finish_sample(const noise_generator &g, float sum)
{
    return static_cast<float>(g.bias + static_cast<double>(g.scale) * sum);
}

}  // namespace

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
        double fx, fy_exact;
        const int X = lattice_cell(x * f, &fx);
        const int Y = lattice_cell(y * f, &fy_exact);
        const float fy = static_cast<float>(fy_exact);

        float a = static_cast<float>(smooth_noise(X, Y));
        float b = static_cast<float>(smooth_noise(X + 1, Y));
        float c = static_cast<float>(smooth_noise(X, Y + 1));
        float d = static_cast<float>(smooth_noise(X + 1, Y + 1));
        sum = add_octave(sum, g->amplitude[i], blend(a, b, c, d, fx, fy));
    }
    return finish_sample(*g, sum);
}

void noise_free(noise_generator *g)
{
    delete g;
}

// Per octave the lattice cell and fraction of a coordinate depend on that coordinate alone,
// so columns and rows are worked out once; the smoothed values, rounded to float as every
// sample rounds them, sit in a grid covering the cells the field touches.
struct noise_field {
    struct octave {
        std::vector<int> col;       // X - x0 for each column
        std::vector<double> fx;     // fraction along x, as noise_sample keeps it
        std::vector<int> row;       // Y - y0 for each row
        std::vector<float> fy;      // fraction along y, rounded to float as in noise_sample
        std::vector<float> smooth;  // smooth_noise(x0 + i, y0 + j) at [j * stride + i]
        int stride = 0;
        double amplitude = 0;
    };
    noise_generator g;
    int width = 0;
    std::vector<octave> octaves;
    mutable std::vector<float> sum;  // one row's octave sums, reused
    // Fields whose lattice outgrows this many cells are sampled point by point.
    static constexpr long long MAX_GRID_CELLS = 1 << 22;
    bool direct = false;
};

namespace {

// Lattice cells and fractions of one axis for one frequency; the cells as offsets from the
// lowest, which is returned in *low. False when the span is too wide for a grid.
bool axis_cells(int n, float offset, double f, std::vector<int> &cells,
                std::vector<double> &fractions, int *low, long long *span)
{
    cells.resize(n);
    fractions.resize(n);
    long long lo = 0, hi = 0;
    for (int i = 0; i < n; i++) {
        float v = static_cast<float>(i) + offset;
        double vf = v * f;
        if (!(vf > -2147483000.0 && vf < 2147483000.0))
            return false;
        const int c = lattice_cell(vf, &fractions[i]);
        cells[i] = c;
        if (i == 0 || c < lo)
            lo = c;
        if (i == 0 || c > hi)
            hi = c;
    }
    for (int &c : cells)
        c -= static_cast<int>(lo);
    *low = static_cast<int>(lo);
    *span = hi - lo + 2;  // the cell after the highest is read too
    return true;
}

}  // namespace

noise_field *noise_field_create(const noise_generator *g, int width, int height)
{
    if (!g || width <= 0 || height <= 0)
        return nullptr;
    noise_field *field = new (std::nothrow) noise_field();
    if (!field)
        return nullptr;
    field->g = *g;
    field->width = width;
    field->sum.resize(width);
    field->octaves.resize(g->octaves);
    long long cells = 0;
    for (int i = 0; i < g->octaves && !field->direct; i++) {
        noise_field::octave &o = field->octaves[i];
        const double f = g->frequency[i];
        o.amplitude = g->amplitude[i];
        int x0 = 0, y0 = 0;
        long long w = 0, h = 0;
        std::vector<double> fy;
        if (!axis_cells(width, g->offset_x, f, o.col, o.fx, &x0, &w) ||
            !axis_cells(height, g->offset_y, f, o.row, fy, &y0, &h)) {
            field->direct = true;
            break;
        }
        cells += w * h;
        if (cells > noise_field::MAX_GRID_CELLS) {
            field->direct = true;
            break;
        }
        o.fy.assign(fy.begin(), fy.end());
        o.stride = static_cast<int>(w);
        o.smooth.resize(static_cast<size_t>(w * h));
        for (long long j = 0; j < h; j++)
            for (long long k = 0; k < w; k++)
                o.smooth[j * w + k] = static_cast<float>(
                    smooth_noise(static_cast<int>(x0 + k), static_cast<int>(y0 + j)));
    }
    if (field->direct)
        field->octaves.clear();
    return field;
}

void noise_field_row(const noise_field *field, int y, float *out)
{
    const noise_generator &g = field->g;
    const int n = field->width;
    if (field->direct) {
        for (int x = 0; x < n; x++)
            out[x] = noise_sample(&g, static_cast<float>(x), static_cast<float>(y));
        return;
    }
    // The sum is kept in float between octaves, as noise_sample keeps it.
    float *sum = field->sum.data();
    for (int x = 0; x < n; x++)
        sum[x] = 0.0f;
    for (const noise_field::octave &o : field->octaves) {
        const float fy = o.fy[y];
        const float *row0 = &o.smooth[static_cast<size_t>(o.row[y]) * o.stride];  // cell row Y
        const float *row1 = row0 + o.stride;                                      // Y + 1
        const double amplitude = o.amplitude;
        for (int x = 0; x < n; x++) {
            const int c = o.col[x];
            const double fx = o.fx[x];
            sum[x] = add_octave(sum[x], amplitude,
                                blend(row0[c], row0[c + 1], row1[c], row1[c + 1], fx, fy));
        }
    }
    for (int x = 0; x < n; x++)
        out[x] = finish_sample(g, sum[x]);
}

void noise_field_free(noise_field *f)
{
    delete f;
}
