// Noise generator: lattice hash, parameters, and samples against a reference worked from the rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "world/noise.h"

namespace {

// Reference hash in 64-bit unsigned arithmetic, reduced to 32 bits after every step.
double ref_lattice(int64_t x, int64_t y)
{
    // The int64_t sum may be negative. Casting it to uint64_t wraps modulo 2^64, and since 2^32
    // divides that, the mask still leaves the right 32-bit residue: (-1, -1) sums to -58 and
    // becomes 4294967238.
    const uint64_t M = 0xFFFFFFFFu;
    uint64_t n = static_cast<uint64_t>(x + 57 * y) & M;
    n = ((n << 13) & M) ^ n;
    // Masking after each product keeps the next one within 64 bits: n is below 2^32, so n * n
    // still fits, and the masked square times 15731 stays below 2^46.
    uint64_t inner = ((n * n & M) * 15731 + 789221) & M;
    // The final mask keeps 31 bits, so m is below 2^31 and the result lies above -1 and at most 1.
    // At (0, 0) n is 0, m is 1376312589 and the value is about -0.2818.
    uint64_t m = ((n * inner & M) + 1376312589) & 0x7FFFFFFF;
    return 1.0 - static_cast<double>(m) / 1073741824.0;
}

// The weights add up to one (4/16 + 4/8 + 1/4), so smoothing cannot leave the range of the lattice
// values.
double ref_smooth(int x, int y)
{
    double corners = ref_lattice(x - 1, y - 1) + ref_lattice(x + 1, y - 1) +
                     ref_lattice(x - 1, y + 1) + ref_lattice(x + 1, y + 1);
    double sides = ref_lattice(x - 1, y) + ref_lattice(x + 1, y) + ref_lattice(x, y - 1) +
                   ref_lattice(x, y + 1);
    return corners / 16 + sides / 8 + ref_lattice(x, y) / 4;
}

struct ref_params {
    double base, persistence, ratio, scale;
    int octaves;
    double ox, oy, bias;
};

// The generator takes its parameters as floats, so the reference rounds them the same way.
double ref_sample(const ref_params &p, double x, double y)
{
    const double base = static_cast<float>(p.base), ratio = static_cast<float>(p.ratio);
    const double persistence = static_cast<float>(p.persistence);
    // Offsets are added before the frequency is applied, so they are in sample units and shift
    // each octave by a different number of lattice cells.
    x += static_cast<float>(p.ox);
    y += static_cast<float>(p.oy);
    double sum = 0;
    for (int i = 0; i < p.octaves; i++) {
        // Each octave's frequency and amplitude is rounded to float on its own. With ratio 0.5 the
        // frequencies are base, 2 base, 4 base and so on.
        double f = static_cast<float>(base * std::pow(1 / ratio, i));
        double amp = static_cast<float>(std::pow(persistence, i));
        // Floor, not truncation, keeps the fraction in 0..1 for negative coordinates: -0.25 lies
        // in cell -1 with fraction 0.75, where truncation would give cell 0 and fraction -0.25.
        int X = static_cast<int>(std::floor(x * f)), Y = static_cast<int>(std::floor(y * f));
        double fx = x * f - X, fy = y * f - Y;
        double a = ref_smooth(X, Y), b = ref_smooth(X + 1, Y);
        double c = ref_smooth(X, Y + 1), d = ref_smooth(X + 1, Y + 1);
        // Bilinear blend: first along x on the rows Y and Y + 1, then along y between the two
        // results.
        double lower = a + (b - a) * fx, upper = c + (d - c) * fx;
        sum += amp * (lower + (upper - lower) * fy);
    }
    // Bias is added after scaling, so it is in output units and is not multiplied by the scale.
    return static_cast<float>(p.bias) + static_cast<float>(p.scale) * sum;
}

struct generator_deleter {
    void operator()(noise_generator *g) const { noise_free(g); }
};
using generator_ptr = std::unique_ptr<noise_generator, generator_deleter>;

// The returned pointer owns the generator. It is empty if noise_create returned null, so callers
// assert it before use.
generator_ptr make(const ref_params &p)
{
    return generator_ptr(noise_create(static_cast<float>(p.base), static_cast<float>(p.persistence),
                                      static_cast<float>(p.ratio), static_cast<float>(p.scale),
                                      p.octaves, static_cast<float>(p.ox), static_cast<float>(p.oy),
                                      static_cast<float>(p.bias)));
}

}  // namespace

TEST(Noise, LatticeHashWrapsAround32Bits)
{
    // Worked out by hand (0, 0) and with arbitrary-precision integers reduced mod 2^32.
    struct {
        int x, y;
        double expected;
    } cases[] = {
        {0, 0, 1.0 - 1376312589.0 / 1073741824.0},
        {1, 0, -0.2263730512931943},
        {0, 1, 0.20434398483484983},
        {-1, -1, -0.9739830968901515},
        {100000, -3000, 0.8251182241365314},
        {-2147483647 - 1, 1, 0.20434398483484983},  // X + 57 Y wraps onto (0, 1)
    };
    // The reference is checked against the same fixed values, so an error shared by both versions
    // cannot pass unnoticed. The last case differs from (0, 1) only in bit 31 of the sum: the
    // shift drops that bit, the square cancels it and the 31-bit mask removes what is left.
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(lattice_noise(c.x, c.y), c.expected) << c.x << ", " << c.y;
        EXPECT_DOUBLE_EQ(ref_lattice(c.x, c.y), c.expected) << "reference " << c.x << ", " << c.y;
    }
    for (int y = -3; y <= 3; y++)
        for (int x = -3; x <= 3; x++)
            EXPECT_NEAR(smooth_noise(x, y), ref_smooth(x, y), 1e-15) << x << ", " << y;
}

TEST(Noise, ParametersRewriteTheTables)
{
    generator_ptr g(noise_create(0.05f, 0.5f, 0.5f, 255.0f, 2, 10.0f, 20.0f, 3.0f));
    ASSERT_TRUE(g);
    // The tables are expected to be filled for every octave, although only two are in use, so a
    // later rise in the octave count finds valid entries.
    for (int i = 0; i < NOISE_MAX_OCTAVES; i++) {
        EXPECT_FLOAT_EQ(g->frequency[i], static_cast<float>(0.05f * std::pow(2.0, i)));
        EXPECT_FLOAT_EQ(g->amplitude[i], static_cast<float>(std::pow(0.5, i)));
    }
    EXPECT_EQ(g->octaves, 2);
    EXPECT_EQ(g->offset_x, 10.0f);
    EXPECT_EQ(g->offset_y, 20.0f);
    EXPECT_EQ(g->bias, 3.0f);
    EXPECT_EQ(g->scale, 255.0f);

    // The ratio recomputes all eight frequencies from the stored base, and the base from the ratio.
    noise_set_param(g.get(), NOISE_RATIO, 0.8f);
    for (int i = 0; i < NOISE_MAX_OCTAVES; i++)
        EXPECT_FLOAT_EQ(g->frequency[i], static_cast<float>(0.05f * std::pow(1 / 0.8, i))) << i;
    // This also shows that the ratio set before is remembered: 1 / 0.8 is 1.25, and 2 * 1.25^7 is
    // about 9.54.
    noise_set_param(g.get(), NOISE_BASE_FREQUENCY, 2.0f);
    EXPECT_FLOAT_EQ(g->frequency[7], static_cast<float>(2.0 * std::pow(1 / 0.8, 7)));

    // Persistence 0: only octave 0 keeps an amplitude.
    noise_set_param(g.get(), NOISE_PERSISTENCE, 0.0f);
    // pow(0, 0) is 1, which is why octave 0 survives.
    EXPECT_EQ(g->amplitude[0], 1.0f);
    for (int i = 1; i < NOISE_MAX_OCTAVES; i++)
        EXPECT_EQ(g->amplitude[i], 0.0f);

    // Octave counts outside 1..8 after truncation are ignored; unknown numbers change nothing.
    struct {
        float value;
        int expected;
    } octave_cases[] = {
        {5.0f, 5}, {0.0f, 5}, {9.0f, 5}, {-1.0f, 5}, {0.9f, 5}, {8.9f, 8}, {1.0f, 1}, {NAN, 1},
    };
    // The cases run in order on one generator, so an ignored value must leave the count of the
    // case before it: 0.9 truncates to 0 and keeps 5, 8.9 truncates to 8, and NAN keeps the 1 just
    // set.
    for (const auto &c : octave_cases) {
        noise_set_param(g.get(), NOISE_OCTAVES, c.value);
        EXPECT_EQ(g->octaves, c.expected) << "after " << c.value;
    }
    // Comparing the whole struct with this copy catches a stray write to any field or table entry.
    noise_generator before = *g;
    noise_set_param(g.get(), 8, 1.0f);
    noise_set_param(g.get(), -1, 1.0f);
    EXPECT_EQ(std::memcmp(&before, g.get(), sizeof before), 0);
}

TEST(Noise, SamplesMatchReference)
{
    const ref_params params[] = {
        {1.0, 0.5, 0.5, 1.0, 1, 0, 0, 0},
        {0.05, 0.25, 0.7, 255.0, 2, 1234, 9876, 0},  // the terrain's kind of generator
        {0.3, 0.6, 0.55, 2.0, 8, 0.5, 7.25, -1.5},
        {0.05, 0.0, 0.65, 255.0, 4, 100, 200, 0},  // persistence 0: octave 0 alone
    };
    const float points[][2] = {{0, 0}, {0.5f, 0.25f}, {3.75f, 1.5f}, {17, 301}, {511, 511}};
    for (const auto &p : params) {
        generator_ptr g = make(p);
        ASSERT_TRUE(g);
        for (const auto &pt : points) {
            double expected = ref_sample(p, pt[0], pt[1]);
            // The allowed error grows with the output scale: 2e-6 at scale 1, about 5e-4 at scale
            // 255.
            EXPECT_NEAR(noise_sample(g.get(), pt[0], pt[1]), expected,
                        2e-6 * std::max(1.0, std::fabs(p.scale)))
                << "base " << p.base << " at " << pt[0] << ", " << pt[1];
        }
    }
    EXPECT_EQ(noise_sample(nullptr, 3.0f, 4.0f), 0.0f);
}

// The field is a faster road to the very same samples: every bit of noise_sample at every
// whole-number point, whatever the generator (negative offsets, eight octaves, a lattice too
// fine for the cached grid).
TEST(Noise, FieldRowsAreSampleForSample)
{
    const ref_params params[] = {
        {0.05, 0.25, 0.7, 255.0, 2, 1234, 9876, 0},   {0.05, 0.167, 0.849, 255.0, 2, 16383, 1, 0},
        {0.3, 0.6, 0.55, 2.0, 8, -40.5, -7.25, -1.5}, {1.0, 0.5, 0.5, 1.0, 1, 0, 0, 3},
        {9000.0, 0.5, 0.5, 1.0, 3, 0, 0, 0},  // more lattice cells than samples
    };
    // Width and height differ, so swapping them would show up.
    const int w = 97, h = 61;
    std::vector<float> row(w);
    for (const auto &p : params) {
        generator_ptr g = make(p);
        noise_field *field = noise_field_create(g.get(), w, h);
        ASSERT_TRUE(field);
        // Mismatches are counted and reported once per generator, instead of up to 97 * 61 = 5917
        // separate failures.
        int mismatches = 0;
        for (int y = 0; y < h; y++) {
            noise_field_row(field, y, row.data());
            for (int x = 0; x < w; x++) {
                float s = noise_sample(g.get(), static_cast<float>(x), static_cast<float>(y));
                // Comparing bytes is stricter than ==, which would accept 0 and -0 as equal.
                mismatches += std::memcmp(&s, &row[x], sizeof s) != 0;
            }
        }
        EXPECT_EQ(mismatches, 0) << "base " << p.base << " octaves " << p.octaves;
        // The field is freed by hand before g goes out of scope, so the generator outlives it.
        noise_field_free(field);
    }
    EXPECT_EQ(noise_field_create(nullptr, 4, 4), nullptr);
}
