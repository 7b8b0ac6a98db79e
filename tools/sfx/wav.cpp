// RIFF/WAVE with one "fmt " chunk (PCM, 1 channel, 16 bits) and one "data" chunk.
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace sfx {
namespace {

// Low byte goes first, as RIFF requires; bits above the low 16 are dropped.
void put16(std::string &b, unsigned v)
{
    b += static_cast<char>(v & 0xff);
    b += static_cast<char>((v >> 8) & 0xff);
}

void put32(std::string &b, uint32_t v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// Builds the value from the highest byte down, so bytes 22 56 (hex) give 0x5622 = 22050. The
// unsigned char cast prevents sign extension; the caller must keep at + bytes within b.
uint32_t get(const std::string &b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

}  // namespace

bool write_wav(const std::string &path, const std::vector<float> &samples, int rate)
{
    const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
    std::string b = "RIFF";
    // Counts everything after this field: 36 remaining header bytes plus the samples.
    put32(b, 36 + data_bytes);
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, static_cast<uint32_t>(rate));
    put32(b, static_cast<uint32_t>(rate) * 2);
    put16(b, 2);
    put16(b, 16);
    b += "data";
    put32(b, data_bytes);
    for (float s : samples) {
        // Clamping first keeps loud samples from wrapping in the int16_t cast; -1 becomes -32767.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(b, static_cast<unsigned>(static_cast<uint16_t>(static_cast<int16_t>(v))));
    }
    std::ofstream f(path, std::ios::binary);
    f.write(b.data(), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(f);
}

bool read_wav(const std::string &path, std::vector<float> &samples, int &rate)
{
    std::ifstream f(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The size test comes first so the fixed offsets below stay in range; an unopened file reads
    // as empty and fails here.
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
        get(b, 20, 2) != 1 || get(b, 22, 2) != 1 || get(b, 34, 2) != 16 ||
        b.compare(36, 4, "data") != 0)
        return false;
    rate = static_cast<int>(get(b, 24, 4));
    // A truncated file yields only the whole samples present: 5 bytes left of a declared 10 give
    // 2.
    const size_t count = std::min<size_t>(get(b, 40, 4), b.size() - 44) / 2;
    samples.resize(count);
    // Dividing by 32768 keeps -32768 at -1, so a written 1.0 returns as about 0.99997.
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(get(b, 44 + 2 * i, 2)) / 32768.0f;
    return true;
}

}  // namespace sfx
