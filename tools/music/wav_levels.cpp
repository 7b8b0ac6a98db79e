// Measures a 16-bit PCM WAV: peak and RMS in dBFS, clipped samples, and
// optionally RMS per window and a spectrogram picture (PPM) for a listening check.
// Usage: wav_levels FILE [--min-rms DB] [--windows SECONDS] [--ppm OUT.ppm]
// Exits 1 when the audio is quieter than --min-rms or has clipped samples.
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Loads a WAV whole, gathers its level figures in one pass and judges them. read_wav walks the
// chunks and fills a Wav with running totals and a mono mix; main turns the totals into dBFS and a
// verdict, and uses the mix for the window table and the picture. The totals take each channel's
// samples separately, so a peak in one channel is not averaged away.
struct Wav {
    int channels = 0;
    int rate = 0;
    std::vector<double> mono;  // channel average, full scale = 1
    double peak = 0;           // over every channel
    long clipped = 0;          // samples at full scale
    double sum_squares = 0;
    // Channel samples, not frames: one second of stereo at 44100 Hz counts 88200 here but adds
    // 44100 entries to mono.
    long count = 0;
};

uint32_t le(const uint8_t *p, int n)
{
    // Starts from the last byte because the file is little-endian: bytes 34 12 (hex) give 0x1234.
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; i--)
        v = v << 8 | p[i];
    return v;
}

bool read_wav(const char *path, Wav &wav)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4))
        return false;
    int bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = le(&b[at + 4], 4);
        const uint8_t *body = &b[at + 8];
        // A data size larger than the file is cut to the bytes present, so a truncated recording
        // is still measured.
        size_t avail = std::min<size_t>(size, b.size() - at - 8);
        // The data branch needs the channels and bits set here, so a data chunk met before the
        // format is skipped.
        if (!std::memcmp(&b[at], "fmt ", 4) && avail >= 16) {
            wav.channels = le(body + 2, 2);
            wav.rate = le(body + 4, 4);
            bits = le(body + 14, 2);
        } else if (!std::memcmp(&b[at], "data", 4) && bits == 16 && wav.channels > 0) {
            size_t frames = avail / (2 * wav.channels);
            for (size_t f = 0; f < frames; f++) {
                double sum = 0;
                for (int c = 0; c < wav.channels; c++) {
                    int16_t s = static_cast<int16_t>(le(body + 2 * (f * wav.channels + c), 2));
                    double x = s / 32768.0;
                    wav.peak = std::max(wav.peak, std::fabs(x));
                    // Either end of the 16-bit range counts as clipped, although +32767 / 32768 is
                    // just under 1.
                    wav.clipped += (s >= 32767 || s <= -32768);
                    wav.sum_squares += x * x;
                    wav.count++;
                    sum += x;
                }
                wav.mono.push_back(sum / wav.channels);
            }
            return true;
        }
        // Chunks are padded to an even length: a 5-byte body moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return false;
}

double db(double x)
{
    // Stands for silence. It equals the default of min_rms, so without --min-rms even a silent
    // file passes the level test.
    return x > 0 ? 20 * std::log10(x) : -999;
}

// In-place radix-2 transform, unscaled; the size must be a power of two.
void fft(std::vector<std::complex<double>> &a)
{
    size_t n = a.size();
    // Puts the input in bit-reversed order, with j counting from the top bit down: for n = 8, i =
    // 1, 2, 3 gives j = 4, 2, 6.
    for (size_t i = 1, j = 0; i < n; i++) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> w = std::polar(1.0, -2 * M_PI / len);
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> u = 1;
            for (size_t k = 0; k < len / 2; k++, u *= w) {
                std::complex<double> x = a[i + k], y = a[i + k + len / 2] * u;
                a[i + k] = x + y;
                a[i + k + len / 2] = x - y;
            }
        }
    }
}

// Top: waveform envelope; below: spectrogram, 0 Hz at the bottom, log-frequency rows.
void write_ppm(const Wav &wav, const char *path)
{
    const int width = 800, wave_h = 120, spec_h = 256, n = 2048;
    std::vector<uint8_t> px(static_cast<size_t>(width) * (wave_h + spec_h) * 3, 0);
    auto put = [&](int x, int y, int r, int g, int b) {
        size_t i = (static_cast<size_t>(y) * width + x) * 3;
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
    };
    size_t total = wav.mono.size();
    for (int x = 0; x < width; x++) {
        // At least one sample per column, so a sound with fewer samples than the picture has
        // columns still fills the width.
        size_t from = total * x / width, to = std::max(from + 1, total * (x + 1) / width);
        double lo = 0, hi = 0;
        for (size_t i = from; i < to && i < total; i++) {
            lo = std::min(lo, wav.mono[i]);
            hi = std::max(hi, wav.mono[i]);
        }
        for (int y = 0; y < wave_h; y++) {
            double v = 1 - 2.0 * y / wave_h;
            bool in = v <= hi && v >= lo;
            put(x, y, in ? 90 : 0, in ? 200 : 0, in ? 255 : (y == wave_h / 2 ? 60 : 0));
        }
        std::vector<std::complex<double>> a(n);
        size_t mid = (from + to) / 2;
        for (int i = 0; i < n; i++) {
            // The window is centred on the column's middle; near the ends of the sound the part
            // outside is filled with zeros.
            long at = static_cast<long>(mid) + i - n / 2;
            double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / n);
            a[i] = at >= 0 && at < static_cast<long>(total) ? wav.mono[at] * w : 0.0;
        }
        fft(a);
        for (int y = 0; y < spec_h; y++) {
            // Equal steps in pitch: row 0 is 16000 Hz, row 128 about 693 Hz, and the last row just
            // above 30 Hz.
            double hz = 30 * std::pow(16000.0 / 30, 1.0 - static_cast<double>(y) / spec_h);
            // At low sample rates the top rows lie above half the rate; they repeat the last bin
            // instead of reading past it.
            size_t bin = std::min<size_t>(n / 2 - 1, static_cast<size_t>(hz * n / wav.rate));
            // A full-scale sine centred on a bin reaches n / 4 under this Hann window, so it reads
            // 0 dB, or 90 after the shift.
            double level = db(std::abs(a[bin]) / (n / 4)) + 90;  // 0..90 dB range
            // Silence (-999) clamps to black; a level of -45 dB becomes 127.
            int v = std::max(0, std::min(255, static_cast<int>(level * 255 / 90)));
            put(x, wave_h + y, v, v * v / 255, (255 - v) * v / 255);
        }
    }
    std::FILE *f = std::fopen(path, "wb");
    if (!f)
        return;
    std::fprintf(f, "P6\n%d %d\n255\n", width, wave_h + spec_h);
    std::fwrite(px.data(), 1, px.size(), f);
    std::fclose(f);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [--min-rms DB] [--windows SECONDS] [--ppm OUT]\n",
                     argv[0]);
        return 2;
    }
    double min_rms = -999, window = 0;
    const char *ppm = nullptr;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--min-rms"))
            min_rms = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--windows"))
            window = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--ppm"))
            ppm = argv[i + 1];
    }
    Wav wav;
    // The count test also protects the division by wav.count below.
    if (!read_wav(argv[1], wav) || wav.count == 0) {
        std::printf("%s: not a 16-bit PCM WAV with audio\n", argv[1]);
        return 1;
    }
    double rms = std::sqrt(wav.sum_squares / wav.count);
    std::printf("%s: %.2f s, peak %.2f dBFS, rms %.2f dBFS, clipped %ld\n", argv[1],
                static_cast<double>(wav.mono.size()) / wav.rate, db(wav.peak), db(rms),
                wav.clipped);
    if (window > 0) {
        size_t step = static_cast<size_t>(window * wav.rate);
        for (size_t at = 0; at < wav.mono.size(); at += step) {
            double s = 0;
            // The last window may be shorter and is averaged over its own length. As the mix is
            // used, opposite-phase stereo can read as silence here but not in the overall RMS.
            size_t end = std::min(wav.mono.size(), at + step);
            for (size_t i = at; i < end; i++)
                s += wav.mono[i] * wav.mono[i];
            std::printf("  %7.2f s  rms %7.2f dBFS\n", static_cast<double>(at) / wav.rate,
                        db(std::sqrt(s / (end - at))));
        }
    }
    if (ppm)
        write_ppm(wav, ppm);
    // The verdict comes last, so a failing file still gets its figures and picture.
    if (db(rms) < min_rms) {
        std::printf("FAIL: rms below %.1f dBFS (silent)\n", min_rms);
        return 1;
    }
    if (wav.clipped > 0) {
        std::printf("FAIL: %ld clipped samples\n", wav.clipped);
        return 1;
    }
    return 0;
}
