// Instrument synthesis. Pitched voices are sums of harmonics that repeat exactly
// over the loop, filtered per harmonic, so a sustained note loops seamlessly.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace music {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 44100.0;  // rate of the drum samples
constexpr double kMiddleC = 261.6255653;
constexpr double kMaxPartialHz = 9000.0;  // keeps played-up notes clear of aliasing
constexpr double kPeak = 0.89;            // normalised sample peak (of full scale)

double seconds(size_t n, double rate)
{
    return static_cast<double>(n) / rate;
}

class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    double next()  // white noise in [-1, 1)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }

private:
    uint32_t state_;
};

// RBJ biquad, used on the drum noise.
class Biquad {
public:
    static Biquad lowpass(double hz, double q) { return make(hz, q, false); }
    static Biquad highpass(double hz, double q) { return make(hz, q, true); }
    double run(double x)
    {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    static Biquad make(double hz, double q, bool high)
    {
        double w = 2 * kPi * hz / kRate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
        double a0 = 1 + alpha;
        Biquad f;
        f.b1_ = (high ? -(1 + cw) : (1 - cw)) / a0;
        f.b0_ = f.b2_ = (high ? (1 + cw) : (1 - cw)) / 2 / a0;
        f.a1_ = -2 * cw / a0;
        f.a2_ = (1 - alpha) / a0;
        return f;
    }
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

std::vector<int16_t> to_pcm(std::vector<double> v)
{
    double peak = 1e-9;
    for (double x : v)
        peak = std::max(peak, std::fabs(x));
    std::vector<int16_t> pcm(v.size());
    for (size_t i = 0; i < v.size(); i++)
        pcm[i] = static_cast<int16_t>(std::lround(v[i] / peak * kPeak * 32767.0));
    return pcm;
}

// Fades the last `tail` seconds so a one-shot ends on silence.
void fade_end(std::vector<double> &v, double tail, double rate)
{
    size_t n = std::min(v.size(), static_cast<size_t>(tail * rate));
    for (size_t i = 0; i < n; i++)
        v[v.size() - 1 - i] *= static_cast<double>(i) / n;
}

ItSample drum(const std::string &name, std::vector<double> v, int global_volume)
{
    fade_end(v, 0.01, kRate);
    ItSample s;
    s.name = name;
    s.pcm = to_pcm(std::move(v));
    s.c5_speed = static_cast<uint32_t>(kRate);
    s.global_volume = global_volume;
    return s;
}

ItSample kick()
{
    std::vector<double> v(static_cast<size_t>(0.42 * kRate));
    Noise noise(7);
    Biquad click = Biquad::lowpass(4000, 0.7);
    double phase = 0;
    for (size_t i = 0; i < v.size(); i++) {
        double t = seconds(i, kRate);
        double hz = 46 + 130 * std::exp(-t / 0.028) + 260 * std::exp(-t / 0.004);
        phase += 2 * kPi * hz / kRate;
        double amp = std::min(1.0, t / 0.001) * std::exp(-t / 0.24);
        v[i] = std::tanh(1.8 * std::sin(phase)) * amp +
               0.35 * click.run(noise.next()) * std::exp(-t / 0.003);
    }
    return drum("kick", std::move(v), 64);
}

ItSample snare()
{
    std::vector<double> v(static_cast<size_t>(0.32 * kRate));
    Noise noise(11);
    Biquad hp = Biquad::highpass(1400, 0.7), lp = Biquad::lowpass(9000, 0.7);
    for (size_t i = 0; i < v.size(); i++) {
        double t = seconds(i, kRate);
        double body =
            (std::sin(2 * kPi * 185 * t) + 0.5 * std::sin(2 * kPi * 330 * t)) * std::exp(-t / 0.06);
        double hiss = lp.run(hp.run(noise.next())) * std::exp(-t / 0.11);
        v[i] = std::tanh(1.4 * (0.7 * body + 1.3 * hiss)) * std::min(1.0, t / 0.0008);
    }
    return drum("snare", std::move(v), 50);
}

ItSample hat(const std::string &name, double decay, double length, int global_volume)
{
    std::vector<double> v(static_cast<size_t>(length * kRate));
    Noise noise(23);
    Biquad hp1 = Biquad::highpass(7000, 0.8), hp2 = Biquad::highpass(7000, 0.8);
    for (size_t i = 0; i < v.size(); i++) {
        double t = seconds(i, kRate);
        // A few square "metal" partials under the noise give it a cymbal ring.
        double metal = 0;
        for (double hz : {3520.0, 5280.0, 7370.0, 8810.0})
            metal += std::sin(2 * kPi * hz * t) > 0 ? 0.15 : -0.15;
        v[i] = hp2.run(hp1.run(noise.next() + metal)) * std::exp(-t / decay);
    }
    return drum(name, std::move(v), global_volume);
}

ItSample crash()
{
    std::vector<double> v(static_cast<size_t>(1.8 * kRate));
    Noise noise(31);
    Biquad hp = Biquad::highpass(3200, 0.7), lp = Biquad::lowpass(12000, 0.7);
    for (size_t i = 0; i < v.size(); i++) {
        double t = seconds(i, kRate);
        double metal = 0;
        for (double hz : {2430.0, 3610.0, 4870.0, 6220.0, 7940.0})
            metal += std::sin(2 * kPi * hz * t + hz) > 0 ? 0.12 : -0.12;
        v[i] = lp.run(hp.run(noise.next() + metal)) * std::exp(-t / 0.5) * std::min(1.0, t / 0.002);
    }
    fade_end(v, 0.4, kRate);
    return drum("crash", std::move(v), 30);
}

ItSample tom()
{
    std::vector<double> v(static_cast<size_t>(0.5 * kRate));
    double phase = 0;
    for (size_t i = 0; i < v.size(); i++) {
        double t = seconds(i, kRate);
        phase += 2 * kPi * (95 + 80 * std::exp(-t / 0.06)) / kRate;
        v[i] = std::tanh(1.5 * std::sin(phase)) * std::exp(-t / 0.2) * std::min(1.0, t / 0.001);
    }
    return drum("tom", std::move(v), 52);
}

enum class Wave { saw, square, pulse, sine };

// Amplitude of harmonic h of a waveform with unit peak-ish level.
double harmonic(Wave w, int h)
{
    switch (w) {
    case Wave::saw:
        return 1.0 / h;
    case Wave::square:
        return h % 2 ? 1.0 / h : 0.0;
    case Wave::pulse:
        return std::fabs(std::sin(kPi * h * 0.25)) / h;  // 25% duty
    case Wave::sine:
        return h == 1 ? 1.0 : 0.0;
    }
    return 0;
}

struct Osc {
    Wave wave;
    int cycle_offset;  // cycles in the loop beyond the voice's loop_cycles: detune
    double level;
};

// A pitched voice. The main oscillator has `period` samples per cycle at note
// `base_note`; every oscillator repeats exactly over period * loop_cycles samples.
struct Voice {
    const char *name;
    int base_note;
    int period;
    int loop_cycles;
    std::vector<Osc> oscs;
    double attack, decay, sustain;                             // amplitude: seconds, seconds, level
    double cutoff_start, cutoff_end, cutoff_decay, resonance;  // lowpass sweep
    bool loop;
    double length;  // seconds before the loop (or the whole one-shot)
    int global_volume;
};

double lowpass_gain(double hz, double cutoff, double q)
{
    double x = hz / cutoff;
    double two_pole = 1.0 / std::sqrt((1 - x * x) * (1 - x * x) + (x / q) * (x / q));
    double flat = 1.0 / std::sqrt((1 - x * x) * (1 - x * x) + 2 * x * x);
    return two_pole * flat;
}

ItSample voice(const Voice &def)
{
    const double rate = note_hz(def.base_note) * def.period;
    const size_t loop_len = static_cast<size_t>(def.period) * def.loop_cycles;
    const size_t head = static_cast<size_t>(def.length * rate);
    const size_t total = def.loop ? head + loop_len : head;
    const double loop_start_t = seconds(head, rate);

    std::vector<double> v(total, 0.0);
    for (const Osc &osc : def.oscs) {
        int cycles = def.loop_cycles + osc.cycle_offset;
        double hz = cycles * rate / loop_len;
        // Fixed, spread phases keep a detuned stack from starting in one spike.
        double phase0 = 2.1 * osc.cycle_offset;
        for (int h = 1; h * hz < std::min(kMaxPartialHz, rate / 2); h++) {
            double amp = harmonic(osc.wave, h) * osc.level;
            if (amp == 0)
                continue;
            double step = 2 * kPi * h * cycles / loop_len;
            for (size_t i = 0; i < total; i++) {
                double t = std::min(seconds(i, rate), loop_start_t);
                double cutoff = def.cutoff_end + (def.cutoff_start - def.cutoff_end) *
                                                     std::exp(-t / def.cutoff_decay);
                double wrapped = static_cast<double>(i % loop_len);
                v[i] += amp * lowpass_gain(h * hz, cutoff, def.resonance) *
                        std::sin(step * wrapped + phase0 * h);
            }
        }
    }
    for (size_t i = 0; i < total; i++) {
        double t = std::min(seconds(i, rate), loop_start_t);
        double env = t < def.attack ? t / def.attack
                                    : def.sustain + (1 - def.sustain) *
                                                        std::exp(-(t - def.attack) / def.decay);
        v[i] *= env;
    }
    if (!def.loop)
        fade_end(v, 0.03, rate);

    ItSample s;
    s.name = def.name;
    s.pcm = to_pcm(std::move(v));
    s.c5_speed = static_cast<uint32_t>(std::lround(kMiddleC * def.period));
    s.global_volume = def.global_volume;
    s.loop = def.loop;
    s.loop_begin = static_cast<uint32_t>(head);
    s.loop_end = static_cast<uint32_t>(total);
    return s;
}

// Pitched voices. Notes: C-3 = 65 Hz (bass), C-4 = 131 Hz, C-5 = 262 Hz.
const Voice kVoices[] = {
    // Filtered saw bass: a bright resonant pluck settling to a round sustain.
    {"bass",
     36,
     672,
     1,
     {{Wave::saw, 0, 1.0}, {Wave::sine, 0, 0.6}},
     0.003,
     0.18,
     0.55,
     2600,
     380,
     0.07,
     2.2,
     true,
     0.5,
     56},
    // Lead: two saws a few cents apart and a quiet square an octave down.
    {"lead",
     60,
     168,
     216,
     {{Wave::saw, 0, 1.0}, {Wave::saw, 1, 0.9}},
     0.006,
     0.25,
     0.75,
     6000,
     2800,
     0.12,
     1.1,
     true,
     0.4,
     40},
    // Pad: three detuned saws, dark and slow.
    {"pad",
     48,
     336,
     100,
     {{Wave::saw, -1, 1.0}, {Wave::saw, 0, 1.0}, {Wave::saw, 1, 1.0}},
     0.35,
     0.5,
     0.9,
     1400,
     1100,
     0.4,
     0.9,
     true,
     0.6,
     26},
    // Pluck for arpeggios: a 25% pulse with a fast filter snap, one-shot.
    {"pluck",
     60,
     168,
     1,
     {{Wave::pulse, 0, 1.0}},
     0.002,
     0.12,
     0.0,
     5000,
     500,
     0.06,
     1.8,
     false,
     0.45,
     34},
    // Brass-like stab for fanfares: square and saw, medium sweep, looped.
    {"brass",
     48,
     336,
     1,
     {{Wave::saw, 0, 1.0}, {Wave::square, 0, 0.5}},
     0.025,
     0.3,
     0.7,
     3500,
     1500,
     0.15,
     1.3,
     true,
     0.5,
     40},
};

}  // namespace

double note_hz(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

std::vector<ItSample> synth_instruments()
{
    std::vector<ItSample> out = {
        kick(),  snare(), hat("hat", 0.022, 0.1, 30), hat("openhat", 0.16, 0.45, 24),
        crash(), tom()};
    for (const Voice &v : kVoices)
        out.push_back(voice(v));
    return out;
}

}  // namespace music
