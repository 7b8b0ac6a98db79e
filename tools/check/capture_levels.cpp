// capture_levels RAW [FROM TO]: levels of a capture of the mixer's output (16-bit unsigned
// stereo at 44100 Hz, as the library writes it), between FROM and TO seconds: RMS, peak,
// clipped samples, the loudest 20 ms and 50 ms, and the RMS of each second.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int RATE = 44100;

double db(double v)
{
    return v > 0 ? 20 * std::log10(v) : -200;
}

// RMS of the loudest window of `frames` frames (both channels together).
double loudest(const std::vector<double> &sums, size_t from, size_t to, size_t frames)
{
    double most = 0;
    for (size_t f = from; f + frames <= to; f++)
        most = std::max(most, sums[f + frames] - sums[f]);
    return std::sqrt(most / (2.0 * frames));
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s RAW [FROM TO]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> raw((std::istreambuf_iterator<char>(in)), {});
    const size_t frames = raw.size() / 4;
    std::vector<double> sums(frames + 1, 0);  // running sum of squares per frame
    double peak = 0;
    long clipped = 0;
    const size_t from = argc == 4 ? std::min(frames, size_t(std::atof(argv[2]) * RATE)) : 0;
    const size_t to = argc == 4 ? std::min(frames, size_t(std::atof(argv[3]) * RATE)) : frames;
    for (size_t f = 0; f < frames; f++) {
        double square = 0;
        for (int c = 0; c < 2; c++) {
            const int v = (raw[4 * f + 2 * c] | (raw[4 * f + 2 * c + 1] << 8)) - 0x8000;
            const double x = v / 32768.0;
            square += x * x;
            if (f >= from && f < to) {
                peak = std::max(peak, std::fabs(x));
                clipped += v >= 32767 || v <= -32768;
            }
        }
        sums[f + 1] = sums[f] + square;
    }
    if (to <= from) {
        std::fprintf(stderr, "nothing captured in that span (%zu frames)\n", frames);
        return 1;
    }
    const double rms = std::sqrt((sums[to] - sums[from]) / (2.0 * (to - from)));
    std::printf("%.2f to %.2f s: rms %.1f dBFS, peak %.1f dBFS, clipped %ld, loudest 20 ms "
                "%.1f dBFS, loudest 50 ms %.1f dBFS\n",
                double(from) / RATE, double(to) / RATE, db(rms), db(peak), clipped,
                db(loudest(sums, from, to, RATE / 50)), db(loudest(sums, from, to, RATE / 20)));
    std::printf("rms per second:");
    for (size_t s = from; s + RATE <= to; s += RATE)
        std::printf(" %.1f", db(std::sqrt((sums[s + RATE] - sums[s]) / (2.0 * RATE))));
    std::printf("\n");
    return 0;
}
