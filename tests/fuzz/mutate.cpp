// Mutations favour the structure (headers, tables, patterns): the raw sound data behind it
// is where a change is least likely to matter.
#include "mutate.h"

#include <cstdint>

namespace fuzz {
namespace {

uint32_t pick(std::mt19937 &random, uint32_t n)
{
    return n ? random() % n : 0;
}

// Values that sit on the edges of what a field can hold or mean.
uint32_t interesting(std::mt19937 &random, uint32_t old, int size)
{
    const uint32_t top = size == 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1;
    const uint32_t values[] = {0,       1,          2,          3,
                               7,       8,          15,         16,
                               31,      32,         33,         63,
                               64,      65,         99,         100,
                               127,     128,        200,        201,
                               254,     255,        256,        1023,
                               1024,    1025,       32767,      32768,
                               65535,   65536,      0x7FFFFFFF, 0x80000000,
                               top,     top - 1,    top / 2,    old + 1,
                               old - 1, old * 2,    old / 2,    old + 8,
                               old - 8, old ^ 0x80, ~old,       static_cast<uint32_t>(random())};
    return values[pick(random, sizeof values / sizeof values[0])] & top;
}

size_t flip_position(const std::string &bytes, const layout::file_map &map, std::mt19937 &random)
{
    if (random() % 4 != 0 && map.structure_end > 0)
        return pick(random, static_cast<uint32_t>(map.structure_end));
    return pick(random, static_cast<uint32_t>(bytes.size()));
}

}  // namespace

std::string mutate(const std::string &good, const layout::file_map &map, std::mt19937 &random,
                   std::string &what)
{
    std::string bytes = good;
    switch (random() % 6) {
    case 0: {  // bit flips
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; i++)
            bytes[flip_position(bytes, map, random)] ^= static_cast<char>(1 << (random() % 8));
        what = "flip " + std::to_string(flips) + " bits";
        break;
    }
    case 1:
    case 2: {  // a header field, offset, count or length
        const int changes = random() % 3 == 0 ? 2 : 1;
        what = "fields";
        for (int i = 0; i < changes; i++) {
            const layout::field &f =
                map.fields[pick(random, static_cast<uint32_t>(map.fields.size()))];
            const uint32_t old =
                f.big_endian ? layout::be(bytes, f.at, f.size) : layout::le(bytes, f.at, f.size);
            const uint32_t value = interesting(random, old, f.size);
            layout::put(bytes, f, value);
            what += " @" + std::to_string(f.at) + "=" + std::to_string(value);
        }
        break;
    }
    case 3: {  // cut at a boundary, or a byte or two either side of it
        size_t at = map.boundaries[pick(random, static_cast<uint32_t>(map.boundaries.size()))];
        at += pick(random, 5);
        at = at >= 2 ? at - 2 : 0;
        if (at < bytes.size())
            bytes.resize(at);
        what = "cut at " + std::to_string(bytes.size());
        break;
    }
    case 4: {  // two events on one channel in one row, or a random byte in a pattern
        if (!map.event_pairs.empty()) {
            const auto [before, at] =
                map.event_pairs[pick(random, static_cast<uint32_t>(map.event_pairs.size()))];
            bytes[at] = static_cast<char>((bytes[before] & 127) | (bytes[at] & 128));
            what = "same channel twice @" + std::to_string(at);
        } else {
            const size_t at = 8 + pick(random, static_cast<uint32_t>(bytes.size() - 8));
            bytes[at] = static_cast<char>(random());
            what = "byte @" + std::to_string(at);
        }
        break;
    }
    default: {  // random bytes over a stretch of the structure
        const size_t at = flip_position(bytes, map, random);
        const size_t n = 1 + pick(random, 16);
        for (size_t i = at; i < at + n && i < bytes.size(); i++)
            bytes[i] = static_cast<char>(random());
        what = "random bytes @" + std::to_string(at);
        break;
    }
    }
    return bytes;
}

}  // namespace fuzz
