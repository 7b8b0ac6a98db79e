// PNG chunks with their CRC, and a zlib stream made of stored blocks with its Adler-32.
#include "png_writer.h"

#include <fstream>

namespace kicon {

namespace {

// Assembles a whole PNG in memory and writes it in one call. write_indexed_png prepares the
// contents of each chunk, and chunk adds the length, type and CRC. Pixel rows pass through
// zlib_stored first, which wraps them uncompressed with a checksum. The CRC starts at a given
// offset, so it can run over the tail of the growing file without a copy.
uint32_t crc32(const std::vector<uint8_t> &bytes, size_t from)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); i++)
        c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// PNG numbers are big-endian: 0x01020304 is stored as 01 02 03 04.
void put32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data)
{
    put32(out, static_cast<uint32_t>(data.size()));
    // Marks the type, not the length, because a PNG chunk's CRC covers type and data only. The
    // length above counts the data alone.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out, start));
}

std::vector<uint8_t> zlib_stored(const std::vector<uint8_t> &raw)
{
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    // The body runs at least once, so empty input still yields the final block a deflate stream
    // needs.
    do {
        // A stored block's length has 16 bits. 70000 bytes become blocks of 65535 and 4465, and
        // only the second is marked last.
        const size_t n = std::min<size_t>(raw.size() - pos, 65535);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // Length and complement go low byte first, unlike the numbers from put32.
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    // Reducing at each step keeps both sums below 65536, so they fit the two halves of the
    // checksum.
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    return z;
}

}  // namespace

bool write_indexed_png(const std::string &path, int w, int h, const std::vector<uint8_t> &pixels,
                       const std::vector<Rgba> &palette)
{
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(w));
    put32(header, static_cast<uint32_t>(h));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit indices, palette, no interlace
    chunk(png, "IHDR", header);

    std::vector<uint8_t> colours, alphas;
    // Colours and alphas are split but keep the same order, as PNG matches them by position. Both
    // chunks must precede IDAT.
    for (const Rgba &c : palette) {
        colours.insert(colours.end(), {c.r, c.g, c.b});
        alphas.push_back(c.a);
    }
    chunk(png, "PLTE", colours);
    chunk(png, "tRNS", alphas);

    std::vector<uint8_t> raw;
    // Each row carries a filter byte, so raw holds h * (w + 1) bytes. pixels must hold at least w
    // * h entries.
    for (int y = 0; y < h; y++) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), pixels.begin() + y * w, pixels.begin() + (y + 1) * w);
    }
    chunk(png, "IDAT", zlib_stored(raw));
    chunk(png, "IEND", {});

    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char *>(png.data()),
               static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

}  // namespace kicon
