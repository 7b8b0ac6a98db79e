// A minimal PNG writer for palette pictures, compressed with zlib.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kicon {

struct Rgba {
    uint8_t r, g, b, a;
};

// Writes w x h palette indices (row-major) as an 8-bit indexed PNG with per-entry alpha.
// Returns false when the file cannot be written.
bool write_indexed_png(const std::string &path, int w, int h, const std::vector<uint8_t> &pixels,
                       const std::vector<Rgba> &palette);

}  // namespace kicon
