// The synthesiser: oscillators and noise through a biquad, an envelope and saturation,
// summed, then cleaned (DC, edges or loop join) and scaled to the requested peak.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sfx {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDcCutHz = 20.0;       // one-pole DC blocker of one-shot sounds
constexpr double kEdgeFadeIn = 0.001;   // seconds: every one-shot starts from zero
constexpr double kEdgeFadeOut = 0.004;  // seconds: and ends at zero

// Small deterministic generator so the assets do not depend on the C library's rand.
struct XorShift {
    uint32_t s;
    explicit XorShift(uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    double next()  // uniform in [-1, 1)
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s >> 8) * (2.0 / 16777216.0) - 1.0;
    }
};

// Removes the step discontinuities of naive saw and square waves (band-limits them).
double poly_blep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Direct form I biquad: tolerates coefficients that change every sample (sweeps).
struct Biquad {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(FilterKind kind, double hz, double q, int rate, double x)
    {
        hz = std::min(hz, rate * 0.45);
        const double w0 = 2.0 * kPi * hz / rate;
        const double c = std::cos(w0), alpha = std::sin(w0) / (2.0 * std::max(q, 0.05));
        double b0, b1, b2;
        switch (kind) {
        case FilterKind::LowPass:
            b0 = (1 - c) / 2;
            b1 = 1 - c;
            b2 = (1 - c) / 2;
            break;
        case FilterKind::HighPass:
            b0 = (1 + c) / 2;
            b1 = -(1 + c);
            b2 = (1 + c) / 2;
            break;
        case FilterKind::BandPass:
        default:
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
        }
        const double a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
        const double y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

double envelope(const Layer &l, double t, double len)
{
    double e = l.attack > 0.0 ? std::min(1.0, t / l.attack) : 1.0;
    if (l.decay > 0.0 && t > l.attack)
        e *= std::exp(-(t - l.attack) / l.decay);
    const double left = len - t;
    if (l.release > 0.0 && left < l.release)
        e *= std::max(0.0, left / l.release);
    return e;
}

void add_layer(const Layer &l, uint32_t seed, int rate, std::vector<double> &mix)
{
    const size_t total = mix.size();
    const size_t first = static_cast<size_t>(std::lround(l.start * rate));
    if (first >= total)
        return;
    size_t count = total - first;
    if (l.length >= 0.0)
        count = std::min(count, static_cast<size_t>(std::lround(l.length * rate)));
    const double len = static_cast<double>(count) / rate;
    const double glide = l.glide > 0.0 ? l.glide : len;

    XorShift rng(seed);
    std::vector<Biquad> filters(l.filters.size());
    double phase = 0.0;
    double prev_point = rng.next(), next_point = rng.next();  // value noise
    const double drive_norm = l.drive > 0.0 ? 1.0 / std::tanh(l.drive) : 1.0;

    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        double hz = l.freq.at(t / glide);
        if (l.fm_depth > 0.0)
            hz *= 1.0 + l.fm_depth * std::sin(2.0 * kPi * l.fm_rate * t);
        const double dt = std::min(hz / rate, 0.5);

        double v = 0.0;
        switch (l.wave) {
        case Wave::Sine:
            v = std::sin(2.0 * kPi * phase);
            break;
        case Wave::Triangle:
            v = 1.0 - 4.0 * std::fabs(phase - 0.5);
            break;
        case Wave::Saw:
            v = 2.0 * phase - 1.0 - poly_blep(phase, dt);
            break;
        case Wave::Square:
            v = (phase < 0.5 ? 1.0 : -1.0) + poly_blep(phase, dt) -
                poly_blep(std::fmod(phase + 0.5, 1.0), dt);
            break;
        case Wave::Noise:
            if (!l.has_freq) {
                v = rng.next();
            } else {  // smooth value noise: random points at `freq`, cosine-joined
                const double s = 0.5 - 0.5 * std::cos(kPi * phase);
                v = prev_point + (next_point - prev_point) * s;
            }
            break;
        }
        phase += dt;
        if (phase >= 1.0) {
            phase -= 1.0;
            prev_point = next_point;
            next_point = rng.next();
        }

        for (size_t k = 0; k < l.filters.size(); ++k)
            v = filters[k].run(l.filters[k].kind, l.filters[k].cutoff.at(t / len), l.q, rate, v);
        v *= envelope(l, t, len);
        if (l.am_depth > 0.0)
            v *= 1.0 - l.am_depth * 0.5 * (1.0 - std::cos(2.0 * kPi * l.am_rate * t));
        if (l.drive > 0.0)
            v = std::tanh(l.drive * v) * drive_norm;
        mix[first + i] += l.gain * v;
    }
}

// One-pole high-pass at kDcCutHz. With `periodic`, a first pass over the loop settles
// the filter so that the second, kept pass is the loop's steady state: still periodic.
void block_dc(std::vector<double> &x, int rate, bool periodic)
{
    const double r = 1.0 - 2.0 * kPi * kDcCutHz / rate;
    double px = 0.0, py = 0.0;
    if (periodic)
        for (double s : x) {
            py = s - px + r * py;
            px = s;
        }
    for (double &s : x) {
        const double y = s - px + r * py;
        px = s;
        py = y;
        s = y;
    }
}

// One-shot: block DC, fade the very edges to zero, then remove what mean is left with a
// window that is zero at both ends, so the edges stay at zero.
void clean_one_shot(std::vector<double> &x, int rate)
{
    block_dc(x, rate, false);
    const size_t n = x.size();
    const size_t fin = std::max<size_t>(1, static_cast<size_t>(kEdgeFadeIn * rate));
    const size_t fout = std::max<size_t>(1, static_cast<size_t>(kEdgeFadeOut * rate));
    for (size_t i = 0; i < n; ++i) {
        if (i < fin)
            x[i] *= static_cast<double>(i) / fin;
        if (n - 1 - i < fout)
            x[i] *= static_cast<double>(n - 1 - i) / fout;
    }
    double sum = 0.0, wsum = 0.0;
    std::vector<double> w(n);
    for (size_t i = 0; i < n; ++i) {
        w[i] = n > 1 ? 0.5 - 0.5 * std::cos(2.0 * kPi * i / (n - 1)) : 0.0;
        sum += x[i];
        wsum += w[i];
    }
    if (wsum > 0.0)
        for (size_t i = 0; i < n; ++i)
            x[i] -= sum / wsum * w[i];
}

// Loop: `x` holds the loop plus `fade` extra samples. The extra tail is crossfaded
// (equal power) into the head, so the last output sample is followed, in the source,
// by exactly the sample that becomes the first: the join is as smooth as any step.
std::vector<double> fold_loop(const std::vector<double> &x, size_t fade)
{
    const size_t n = x.size() - fade;
    std::vector<double> out(x.begin(), x.begin() + n);
    for (size_t i = 0; i < fade; ++i) {
        const double a = 0.5 * kPi * (static_cast<double>(i) / fade);
        out[i] = x[i] * std::sin(a) + x[n + i] * std::cos(a);
    }
    double mean = 0.0;
    for (double s : out)
        mean += s;
    mean /= static_cast<double>(n);
    for (double &s : out)
        s -= mean;  // a constant keeps the join intact
    return out;
}

// Soft-clips the whole mix: the sum of the layers is brought to a peak of 1 and bent through
// tanh, so the body of a sound comes up towards its transient.
void saturate(std::vector<double> &mix, double drive)
{
    if (drive <= 0.0)
        return;
    double peak = 0.0;
    for (double s : mix)
        peak = std::max(peak, std::fabs(s));
    if (peak <= 0.0)
        return;
    for (double &s : mix)
        s = std::tanh(drive * s / peak);
}

}  // namespace

std::vector<float> render(const SoundDef &def, int rate)
{
    const size_t n = static_cast<size_t>(std::lround(def.length * rate));
    const size_t fade = static_cast<size_t>(std::lround(def.loop_fade * rate));
    std::vector<double> mix(n + fade, 0.0);
    for (size_t i = 0; i < def.layers.size(); ++i)
        add_layer(def.layers[i], def.seed * 2654435761u + static_cast<uint32_t>(i) * 40503u + 1u,
                  rate, mix);
    saturate(mix, def.drive);

    if (fade > 0) {
        mix = fold_loop(mix, fade);
        block_dc(mix, rate, true);
    } else
        clean_one_shot(mix, rate);

    double peak = 0.0;
    for (double s : mix)
        peak = std::max(peak, std::fabs(s));
    const double scale = peak > 0.0 ? std::pow(10.0, def.peak_db / 20.0) / peak : 0.0;
    std::vector<float> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<float>(mix[i] * scale);
    return out;
}

}  // namespace sfx
