// Mono 16-bit PCM WAV files: what the data-file packer and the sample player take.
#pragma once
#include <string>
#include <vector>

namespace sfx {

// Samples in [-1, 1] are rounded to 16 bits; false when the file cannot be written.
bool write_wav(const std::string &path, const std::vector<float> &samples, int rate);

// Reads a mono 16-bit PCM WAV written by write_wav; false on any other layout.
bool read_wav(const std::string &path, std::vector<float> &samples, int &rate);

}  // namespace sfx
