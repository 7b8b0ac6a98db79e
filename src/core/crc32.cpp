// CRC-32 with a table made once, on first use.
#include "core/crc32.h"

#include <array>

namespace {

// Checksums data with one table lookup per byte; each entry holds the result of eight single-bit
// steps.
std::array<uint32_t, 256> make_table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; bit++)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

}  // namespace

uint32_t crc32(const void *data, size_t size, uint32_t crc)
{
    static const std::array<uint32_t, 256> table = make_table();
    const unsigned char *p = static_cast<const unsigned char *>(data);
    // Undoes the inversion made on return, so a previous CRC continues where it stopped; 0 becomes
    // all ones.
    crc = ~crc;
    for (size_t i = 0; i < size; i++)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}
