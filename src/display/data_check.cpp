// Walks a data file's objects with every count and size checked against the bytes present.
#include "display/data_check.h"

#include <allegro.h>

#include <cstdint>
#include <string>

namespace {

constexpr long MAX_CONTENT = 256L << 20;  // bytes; far beyond any data file of the game
constexpr int MAX_DEPTH = 8;             // nested data files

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

// One object's data: its size in the file, its unpacked size (negative when packed), the bytes.
bool chunk_is_sound(reader &r, int32_t type, int depth)
{
    int32_t stored, unpacked;
    if (!r.take(stored) || !r.take(unpacked) || stored < 0 ||
        static_cast<size_t>(stored) > r.left())
        return false;
    if (unpacked >= 0 && unpacked != stored)
        return false;
    if (type == DAT_FILE && unpacked >= 0) {
        reader inner{r.bytes, r.pos, r.pos + static_cast<size_t>(stored)};
        if (!objects_are_sound(inner, depth + 1))
            return false;
    }
    return r.skip(stored);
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
