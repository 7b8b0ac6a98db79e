// Walks a data file's objects with every count and size checked against the bytes present,
// and every picture, font and sample against what its loader will make of it.
#include "display/data_check.h"

#include <allegro.h>

#include <cstdint>
#include <string>

#include "core/regular_file.h"

namespace {

constexpr long MAX_FILE = 64L << 20;      // bytes on disk; far beyond any data file of the game
constexpr long MAX_CONTENT = 256L << 20;  // bytes unpacked
constexpr int MAX_DEPTH = 8;              // nested data files
constexpr int MAX_SIDE = 1024;            // pixels, of a picture or a glyph
constexpr int MAX_FONT_RANGES = 256;
constexpr int32_t MAX_CHARACTER = 0x10FFFF;
constexpr int32_t MAX_GLYPHS = 65536;
constexpr int MIN_SAMPLE_RATE = 1000;  // Hz
// Object kinds the library reads as raw bytes; any other kind it knows is refused.
const int RAW_KINDS[] = {DAT_DATA, DAT_ID('i', 'n', 'f', 'o')};

struct reader {
    const std::string &bytes;
    size_t pos;
    size_t end;

    size_t left() const { return end - pos; }
    // A big-endian 32-bit value; false when fewer than 4 bytes are left.
    bool take(int32_t &value)
    {
        if (left() < 4)
            return false;
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + pos);
        value = static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) |
                                     (uint32_t(p[2]) << 8) | uint32_t(p[3]));
        pos += 4;
        return true;
    }
    bool skip(int32_t n)
    {
        if (n < 0 || static_cast<size_t>(n) > left())
            return false;
        pos += static_cast<size_t>(n);
        return true;
    }
};

bool objects_are_sound(reader &r, int depth);

// A big-endian 16-bit value, as the loaders read it (signed).
int16_t word_at(reader &r)
{
    const auto *p = reinterpret_cast<const unsigned char *>(r.bytes.data() + r.pos);
    r.pos += 2;
    return static_cast<int16_t>((p[0] << 8) | p[1]);
}

// An 8-bit picture: depth, width, height, then exactly its pixels.
bool bitmap_is_sound(reader r)
{
    if (r.left() < 6)
        return false;
    const int depth = word_at(r), w = word_at(r), h = word_at(r);
    return depth == 8 && w >= 1 && w <= MAX_SIDE && h >= 1 && h <= MAX_SIDE &&
           r.left() == static_cast<size_t>(w) * static_cast<size_t>(h);
}

// A font of the current format: ranges of characters, each glyph a mono or 8-bit picture.
bool font_is_sound(reader r)
{
    if (r.left() < 4 || word_at(r) != 0)
        return false;  // the older formats are not ours
    const int ranges = word_at(r);
    if (ranges < 1 || ranges > MAX_FONT_RANGES)
        return false;
    int32_t glyphs = 0;
    for (int i = 0; i < ranges; i++) {
        if (r.left() < 9)
            return false;
        const unsigned mono = static_cast<unsigned char>(r.bytes[r.pos++]);
        int32_t first = 0, last = 0;
        r.take(first);
        r.take(last);
        if (mono > 1 || first < 0 || last < first || last > MAX_CHARACTER ||
            last - first >= MAX_GLYPHS - glyphs)
            return false;
        glyphs += last - first + 1;
        for (int32_t c = first; c <= last; c++) {
            if (r.left() < 4)
                return false;
            const int w = word_at(r), h = word_at(r);
            if (w < 1 || w > MAX_SIDE || h < 1 || h > MAX_SIDE)
                return false;
            const size_t size =
                mono ? static_cast<size_t>((w + 7) / 8) * h : static_cast<size_t>(w) * h;
            if (size > r.left())
                return false;
            r.pos += size;
        }
    }
    return r.left() == 0;
}

// A mono sample of 8 or 16 bits whose data fills the rest of the chunk.
bool sample_is_sound(reader r)
{
    if (r.left() < 8)
        return false;
    const int bits = word_at(r);
    const int rate = static_cast<uint16_t>(word_at(r));
    int32_t length;
    r.take(length);
    return (bits == 8 || bits == 16) && rate >= MIN_SAMPLE_RATE && length >= 1 &&
           r.left() == static_cast<size_t>(length) * static_cast<size_t>(bits / 8);
}

bool raw_kind(int32_t type)
{
    for (int kind : RAW_KINDS)
        if (type == kind)
            return true;
    return false;
}

// One object's data: its size in the file, its unpacked size (negative when packed), the bytes.
// A packed object would be unpacked by the loader unseen: our files never hold one.
bool chunk_is_sound(reader &r, int32_t type, int depth)
{
    int32_t stored, unpacked;
    if (!r.take(stored) || !r.take(unpacked) || stored < 0 ||
        static_cast<size_t>(stored) > r.left() || unpacked != stored)
        return false;
    reader chunk{r.bytes, r.pos, r.pos + static_cast<size_t>(stored)};
    bool sound;
    switch (type) {
    case DAT_FILE:
        sound = objects_are_sound(chunk, depth + 1) && chunk.left() == 0;
        break;
    case DAT_BITMAP:
        sound = bitmap_is_sound(chunk);
        break;
    case DAT_FONT:
        sound = font_is_sound(chunk);
        break;
    case DAT_SAMPLE:
        sound = sample_is_sound(chunk);
        break;
    default:
        sound = raw_kind(type);
        break;
    }
    return sound && r.skip(stored);
}

bool objects_are_sound(reader &r, int depth)
{
    int32_t count;
    if (depth > MAX_DEPTH || !r.take(count) || count < 0)
        return false;
    // Every object needs at least its type and the two sizes of its chunk.
    if (static_cast<size_t>(count) > r.left() / 12)
        return false;
    for (int32_t i = 0; i < count; i++) {
        int32_t type;
        if (!r.take(type))
            return false;
        while (type == DAT_PROPERTY) {
            int32_t property, size;
            if (!r.take(property) || !r.take(size) || !r.skip(size) || !r.take(type))
                return false;
        }
        if (!chunk_is_sound(r, type, depth))
            return false;
    }
    return true;
}

}  // namespace

bool data_file_is_sound(const char *path)
{
    // A FIFO would block the library's open, a device would be read without end.
    if (!is_regular_file_of_sane_size(path, MAX_FILE))
        return false;
    // The library's own reader: it unpacks a packed file and stops at the end of a short one.
    PACKFILE *f = pack_fopen(path, F_READ_PACKED);
    if (!f)
        return false;
    std::string bytes;
    char block[65536];
    long n;
    while ((n = pack_fread(block, sizeof block, f)) > 0) {
        bytes.append(block, static_cast<size_t>(n));
        if (static_cast<long>(bytes.size()) > MAX_CONTENT)
            break;
    }
    pack_fclose(f);
    if (static_cast<long>(bytes.size()) > MAX_CONTENT)
        return false;

    reader r{bytes, 0, bytes.size()};
    int32_t magic;
    return r.take(magic) && magic == DAT_MAGIC && objects_are_sound(r, 0);
}
