// sfx_report OUTDIR A.wav...: prints a table of figures per sound (length, peak, RMS,
// DC, spectral centroid, zero-crossing rate, energy duration, edges) and writes a
// waveform-over-spectrogram picture OUTDIR/NAME.ppm of each, for eyes and reviews.
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Measures each WAV named on the command line, prints one table row for it and draws its picture.
// For each file, main gathers the time-domain figures in one pass, then cuts the sound into
// overlapping or adjoining frames, whose power spectra serve both the centroid and the
// spectrogram. The spectra are kept until the loudest bin of the file is known, since the picture
// is scaled to it. Every file is handled on its own, so pictures of different sounds do not share
// a brightness scale.
constexpr int kFft = 512;
constexpr int kWaveRows = 64;
constexpr double kPi = 3.14159265358979323846;

// Works in place and without scaling; the length must be a power of two, which kFft is.
void fft(std::vector<std::complex<double>> &a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j handles each pair once; a second swap would undo the first.
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * kPi / len);
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wn = 1.0;
            for (size_t k = 0; k < len / 2; ++k, wn *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Power spectrum of the frame starting at `at` (Hann window, zeros past the end).
std::vector<double> power(const std::vector<float> &x, size_t at)
{
    std::vector<std::complex<double>> a(kFft);
    for (int i = 0; i < kFft; ++i) {
        const double s = at + i < x.size() ? x[at + i] : 0.0;
        a[i] = s * (0.5 - 0.5 * std::cos(2.0 * kPi * i / kFft));
    }
    fft(a);
    std::vector<double> p(kFft / 2);
    // Real input gives a mirrored spectrum, so the lower 256 bins hold all that is needed.
    // std::norm is the squared magnitude, hence power.
    for (int k = 0; k < kFft / 2; ++k)
        p[k] = std::norm(a[k]);
    return p;
}

double db(double v)
{
    // A floor for silence that keeps the table free of minus infinity.
    return v > 0.0 ? 20.0 * std::log10(v) : -120.0;
}

void colour(double level, unsigned char *rgb)  // level 0..1: black, blue, red, yellow, white
{
    const double r = std::clamp(level * 3.0 - 1.0, 0.0, 1.0);
    const double g = std::clamp(level * 3.0 - 2.0, 0.0, 1.0);
    // Blue rises first, gives way to red, then returns with green: level 1/3 is pure blue, 2/3
    // pure red and 1 white.
    const double b = std::clamp(level * 3.0, 0.0, 1.0) * (1.0 - r) + g;
    rgb[0] = static_cast<unsigned char>(255 * r);
    rgb[1] = static_cast<unsigned char>(255 * g);
    rgb[2] = static_cast<unsigned char>(255 * std::min(1.0, b));
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: sfx_report OUTDIR A.wav...\n");
        return 2;
    }
    const std::string outdir = argv[1];
    std::printf("%-6s %7s %7s %7s %8s %9s %7s %7s %7s %9s\n", "sound", "len_ms", "peak_dB",
                "rms_dB", "dc", "centroid", "zcr/s", "e90_ms", "edge", "join/step");
    for (int f = 2; f < argc; ++f) {
        std::vector<float> x;
        int rate = 0;
        // One unreadable or empty file ends the run; rows and pictures of the earlier files are
        // already out.
        if (!sfx::read_wav(argv[f], x, rate) || x.empty()) {
            std::fprintf(stderr, "%s: not a mono 16-bit WAV\n", argv[f]);
            return 1;
        }
        std::string name = argv[f];
        // Without a slash, find_last_of gives npos and adding 1 wraps to 0, so the whole name is
        // kept.
        name = name.substr(name.find_last_of('/') + 1);
        // Cuts at the first dot: "hit.v2.wav" becomes "hit", and files sharing that part would
        // write the same picture.
        name = name.substr(0, name.find('.'));
        const size_t n = x.size();

        double peak = 0, energy = 0, sum = 0, steps = 0;
        long crossings = 0;
        for (size_t i = 0; i < n; ++i) {
            peak = std::max(peak, std::fabs(double(x[i])));
            energy += double(x[i]) * x[i];
            sum += x[i];
            if (i > 0) {
                // Zero counts as positive, so a wave that falls to 0 and rises again adds no
                // crossing.
                crossings += (x[i - 1] < 0) != (x[i] < 0);
                steps += std::fabs(double(x[i]) - x[i - 1]);
            }
        }
        // Time by which 90 % of the energy has been heard: the perceived length.
        double acc = 0;
        size_t e90 = n;
        for (size_t i = 0; i < n; ++i) {
            acc += double(x[i]) * x[i];
            // In a silent sound both sides are 0, so the search stops at the first sample and the
            // duration is 0.
            if (acc >= 0.9 * energy) {
                e90 = i;
                break;
            }
        }
        // Aims at about 800 columns, but never steps by less than 32 samples: 44100 samples give a
        // hop of 55 and 802 frames.
        const size_t hop = std::max<size_t>(32, n / 800);
        const size_t frames = (n + hop - 1) / hop;
        double cnum = 0, cden = 0;
        std::vector<std::vector<double>> spectrum(frames);
        for (size_t fr = 0; fr < frames; ++fr) {
            spectrum[fr] = power(x, fr * hop);
            for (int k = 0; k < kFft / 2; ++k) {
                // Bin k stands for k * rate / 512 Hz. Weighting by power over all frames lets loud
                // moments count more than quiet ones.
                cnum += spectrum[fr][k] * k * double(rate) / kFft;
                cden += spectrum[fr][k];
            }
        }
        const double edge = std::max(std::fabs(double(x[0])), std::fabs(double(x[n - 1])));
        // The jump from the last sample back to the first, relative to the average step: a jump of
        // 0.02 with steps averaging 0.01 gives 2. Near 1, a loop's join is no rougher than the
        // sound itself.
        const double join = std::fabs(double(x[0]) - x[n - 1]) / (steps / (n - 1));
        std::printf("%-6s %7.0f %7.1f %7.1f %8.5f %9.0f %7.0f %7.0f %7.4f %9.2f\n", name.c_str(),
                    1000.0 * n / rate, db(peak), db(std::sqrt(energy / n)), sum / n,
                    cden > 0 ? cnum / cden : 0.0, crossings * double(rate) / n, 1000.0 * e90 / rate,
                    edge, join);

        // Picture: waveform (min/max per column) above a spectrogram, 70 dB below its peak.
        double pmax = 1e-12;
        for (const auto &col : spectrum)
            for (double p : col)
                pmax = std::max(pmax, p);
        const int h = kWaveRows + kFft / 2;
        std::vector<unsigned char> img(frames * h * 3, 0);
        for (size_t fr = 0; fr < frames; ++fr) {
            float lo = 0, hi = 0;
            for (size_t i = fr * hop; i < std::min(n, (fr + 1) * hop); ++i) {
                lo = std::min(lo, x[i]);
                hi = std::max(hi, x[i]);
            }
            // Full scale +1 is row 0 and -1 is row 63. As lo and hi start at 0, the bar always
            // reaches the centre.
            const int top = int((1.0 - hi) * (kWaveRows - 1) / 2),
                      bot = int((1.0 - lo) * (kWaveRows - 1) / 2);
            for (int r = 0; r < kWaveRows; ++r) {
                unsigned char *p = &img[(r * frames + fr) * 3];
                const bool on = r >= top && r <= bot;
                p[0] = p[1] = p[2] = on ? 230 : (r == kWaveRows / 2 ? 80 : 20);
            }
            for (int k = 0; k < kFft / 2; ++k) {
                // The ratio is already power, so the factor is 10, not 20. The small addend keeps
                // the logarithm finite: the peak gives 1, 35 dB below it 0.5.
                const double level =
                    (10.0 * std::log10(spectrum[fr][k] / pmax + 1e-12) + 70.0) / 70.0;
                // Counts rows up from the bottom edge, which puts bin 0 on the last row.
                colour(std::clamp(level, 0.0, 1.0), &img[((h - 1 - k) * frames + fr) * 3]);
            }
        }
        std::ofstream out(outdir + "/" + name + ".ppm", std::ios::binary);
        out << "P6\n" << frames << " " << h << "\n255\n";
        out.write(reinterpret_cast<const char *>(img.data()),
                  static_cast<std::streamsize>(img.size()));
    }
    return 0;
}
