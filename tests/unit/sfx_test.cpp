// The built sound effects (build/sfx/s40.wav .. s56.wav): mono PCM that the sample
// loader takes, never clipped, click-free, a seamless ambience loop, and fire sounds
// a player can tell apart.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures the sound files as plain numbers: a test loads one into a SamplePtr, which frees it at
// the end of its scope, and values() turns it into signed samples from which peak, steps,
// crossings and loudness are worked out. The first test also parses the raw header with
// read_format, apart from the loader, so the file and the loaded sample are both checked. The
// tests share no state, and both ends of each number range below are included.
constexpr int kFirstSound = 40;
constexpr int kLastSound = 56;
constexpr int kAmbience = 41;
constexpr int kFirstFire = 51;  // weapons 0..5
constexpr int kLastFire = 56;

std::string wav_path(int object)
{
    return std::string(KESTRAWN_BUILD_DIR) + "/sfx/s" + std::to_string(object) + ".wav";
}

// Reads a little-endian number by starting at its highest byte: the bytes 22 56 (hex) give 0x56,
// then 0x5622 = 22050. The caller must make sure that at + bytes lies within b, as nothing is
// checked here.
uint32_t le(const std::string &b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The defaults double as the failure result: found stays false for a file that is missing, too
// short, not RIFF/WAVE or without a usable "fmt " chunk.
struct Format {
    bool found = false;
    unsigned tag = 0, channels = 0, bits = 0;
};

// Walks the RIFF chunks for "fmt ", wherever it is.
Format read_format(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    Format fmt;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return fmt;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = le(b, at + 4, 4);
        // The tag, channels and bits sit 8, 10 and 22 bytes from the start of the chunk, so 24
        // bytes must be present before le() may read the last of them.
        if (b.compare(at, 4, "fmt ") == 0 && size >= 16 && at + 24 <= b.size()) {
            fmt = {true, le(b, at + 8, 2), le(b, at + 10, 2), le(b, at + 22, 2)};
            break;
        }
        // A chunk of odd length is followed by a pad byte that its size does not count: size 5
        // moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return fmt;
}

struct SampleDeleter {
    void operator()(SAMPLE *s) const { destroy_sample(s); }
};
using SamplePtr = std::unique_ptr<SAMPLE, SampleDeleter>;

// Signed values of a 16-bit mono sample (the loader stores them offset by 0x8000).
std::vector<int> values(const SAMPLE *s)
{
    // Holds only for 16-bit mono data, where len is also the number of stored values. Stored 0
    // becomes -32768, 0x8000 becomes 0 and 0xffff becomes 32767.
    const auto *d = static_cast<const unsigned short *>(s->data);
    std::vector<int> v(s->len);
    for (unsigned long i = 0; i < s->len; ++i)
        v[i] = static_cast<int>(d[i]) - 0x8000;
    return v;
}

// Mean size of the jump between neighbours: 0, 3, 1 gives (3 + 2) / 2 = 2.5. It needs at least two
// values, since it divides by the number of steps.
double mean_abs_step(const std::vector<int> &v)
{
    double sum = 0.0;
    for (size_t i = 1; i < v.size(); ++i)
        sum += std::abs(v[i] - v[i - 1]);
    return sum / static_cast<double>(v.size() - 1);
}

// Sign changes per second: a plain measure of brightness.
double crossings_per_second(const std::vector<int> &v, int rate)
{
    // Zero counts as positive, so -1, 0, 1 is one crossing and not two. A steady tone crosses
    // twice per cycle, so 440 Hz comes out near 880.
    long n = 0;
    for (size_t i = 1; i < v.size(); ++i)
        n += (v[i - 1] < 0) != (v[i] < 0);
    return n * static_cast<double>(rate) / static_cast<double>(v.size());
}

// The pointer is empty when load_sample fails, so callers assert it before use.
SamplePtr load(int object)
{
    return SamplePtr(load_sample(wav_path(object).c_str()));
}

}  // namespace

TEST(SoundEffects, EveryFileIsCleanMonoPcmTheLoaderTakes)
{
    const int full_scale = 32767;
    const int minus_1_dbfs = 29204;  // 32767 x 10^(-1/20)
    const int near_zero = full_scale / 100;
    for (int object = kFirstSound; object <= kLastSound; ++object) {
        SCOPED_TRACE("s" + std::to_string(object) + ".wav");
        const Format fmt = read_format(wav_path(object));
        // An ASSERT ends the whole test, leaving later files unchecked, while the EXPECTs below
        // let one run list several faults of a file.
        ASSERT_TRUE(fmt.found) << "not a RIFF/WAVE file with a fmt chunk";
        EXPECT_EQ(fmt.tag, 1u) << "not PCM";
        EXPECT_EQ(fmt.channels, 1u);
        EXPECT_EQ(fmt.bits, 16u);

        const SamplePtr s = load(object);
        ASSERT_TRUE(s) << "load_sample failed";
        EXPECT_EQ(s->bits, 16);
        EXPECT_EQ(s->stereo, 0);
        EXPECT_GE(s->freq, 11025);
        // Must come before the measurements: front(), back() and the division by v.size() need a
        // sample that is not empty.
        ASSERT_GT(s->len, 100ul);

        const std::vector<int> v = values(s.get());
        int peak = 0;
        double sum = 0.0;
        for (int x : v) {
            peak = std::max(peak, std::abs(x));
            sum += x;
        }
        EXPECT_GT(peak, full_scale / 50) << "silent";
        EXPECT_LE(peak, minus_1_dbfs) << "peak above -1 dBFS";
        EXPECT_LE(std::fabs(sum / v.size()), full_scale * 0.005) << "DC offset";
        // The ambience is left out because its ends have to match each other, not to be near zero.
        // For the others the limit is 327, one hundredth of full scale.
        if (object != kAmbience) {  // a one-shot starts and stops without a click
            EXPECT_LE(std::abs(v.front()), near_zero);
            EXPECT_LE(std::abs(v.back()), near_zero);
        }
    }
}

TEST(SoundEffects, AmbienceLoopsWithoutASeam)
{
    const SamplePtr s = load(kAmbience);
    ASSERT_TRUE(s);
    EXPECT_GE(s->len, static_cast<unsigned long>(2 * s->freq)) << "a bed of several seconds";
    const std::vector<int> v = values(s.get());
    const double typical = mean_abs_step(v);
    // A flat file would pass every check below, as 0 <= 0 and 0 >= 0 both hold, so it is turned
    // away here.
    ASSERT_GT(typical, 0.0);
    // Looping plays the last sample, then the first: that step must look like any other.
    EXPECT_LE(std::abs(v.front() - v.back()), 3.0 * typical)
        << "first " << v.front() << ", last " << v.back() << ", typical step " << typical;

    // Nor may the bed dip towards silence around the join (a faded one-shot would).
    auto rms = [&](size_t from, size_t count) {
        double sum = 0.0;
        for (size_t i = from; i < from + count; ++i)
            sum += static_cast<double>(v[i]) * v[i];
        return std::sqrt(sum / static_cast<double>(count));
    };
    const size_t edge = static_cast<size_t>(s->freq / 20);  // 50 ms
    const double whole = rms(0, v.size());
    EXPECT_GE(rms(0, edge), 0.3 * whole) << "head fades in";
    EXPECT_GE(rms(v.size() - edge, edge), 0.3 * whole) << "tail fades out";
}

TEST(SoundEffects, FireSoundsDifferInLengthOrBrightness)
{
    struct Features {
        double seconds, crossings;
    };
    // Filled in object order, so index 0 is object 51 and the indices in the failure message are
    // the weapon numbers.
    std::vector<Features> fire;
    for (int object = kFirstFire; object <= kLastFire; ++object) {
        const SamplePtr s = load(object);
        ASSERT_TRUE(s) << object;
        const std::vector<int> v = values(s.get());
        fire.push_back({static_cast<double>(s->len) / s->freq, crossings_per_second(v, s->freq)});
    }
    const double apart = 1.25;  // ratio that a listener hears as a different sound
    // The larger value goes on top, so the order of a pair does not matter. The floor of 1e-9
    // avoids dividing by zero for a sound without crossings; two such sounds give 0 and count as
    // alike.
    auto ratio = [](double a, double b) { return std::max(a, b) / std::max(1e-9, std::min(a, b)); };
    for (size_t a = 0; a < fire.size(); ++a)
        for (size_t b = a + 1; b < fire.size(); ++b)
            EXPECT_TRUE(ratio(fire[a].seconds, fire[b].seconds) >= apart ||
                        ratio(fire[a].crossings, fire[b].crossings) >= apart)
                << "weapons " << a << " and " << b << ": " << fire[a].seconds << " s / "
                << fire[a].crossings << " per s vs " << fire[b].seconds << " s / "
                << fire[b].crossings << " per s";
}
