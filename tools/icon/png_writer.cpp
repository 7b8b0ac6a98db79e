// PNG chunks with their CRC around the pixels compressed by zlib.
#include "png_writer.h"

#include <fstream>

#include <zlib.h>

namespace kicon {

namespace {

// Appends v with its most significant byte first, the order PNG requires: 0x00000102 goes out as
// 00 00 01 02.
void put32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data)
{
    put32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so the start is taken after the
    // length is written.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<uint32_t>(
                   crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// The image data as one zlib stream at the library's best compression.
std::vector<uint8_t> zlib_compressed(const std::vector<uint8_t> &raw)
{
    // compress2 reads size as the room available and overwrites it with the length produced, so
    // the worst-case buffer is trimmed afterwards.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(size);
    if (compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    z.resize(size);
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
    for (const Rgba &c : palette) {
        colours.insert(colours.end(), {c.r, c.g, c.b});
        alphas.push_back(c.a);
    }
    // PNG requires PLTE before tRNS, and both before IDAT; the alphas pair with the colours by
    // position.
    chunk(png, "PLTE", colours);
    chunk(png, "tRNS", alphas);

    std::vector<uint8_t> raw;
    for (int y = 0; y < h; y++) {
        // Each row carries its own filter byte, so raw grows to h * (w + 1) bytes: 272 for a 16 x
        // 16 picture.
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), pixels.begin() + y * w, pixels.begin() + (y + 1) * w);
    }
    const std::vector<uint8_t> compressed = zlib_compressed(raw);
    // Even empty input compresses to a non-empty zlib stream, so an empty result can only mean
    // failure.
    if (compressed.empty())
        return false;
    chunk(png, "IDAT", compressed);
    chunk(png, "IEND", {});

    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char *>(png.data()),
               static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

}  // namespace kicon
