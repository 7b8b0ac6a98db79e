// Damaged copies of the built music.it and game.dat, one per fault a file can cause: each
// names what the library does with it unchecked. Shared by the headless and e2e tests.
#pragma once

#include <string>
#include <vector>

#include "file_layout.h"

namespace hostile {

struct fixture {
    std::string name;
    std::string bytes;
    std::string unchecked;  // what the library does with it unchecked; empty: not shown
};

// The faults named against the module library, then other damage it must not see.
inline std::vector<fixture> module_fixtures(const std::string &good)
{
    using layout::put_le;
    const layout::file_map map = layout::module_map(good);
    const size_t sample = map.sample_headers[0];
    const size_t pattern = map.patterns[0];
    size_t looped = 0;  // a sample with a loop
    for (size_t h : map.sample_headers)
        if (layout::le(good, h + 0x12, 1) & 16)
            looped = h;
    const auto changed = [&](size_t at, int size, uint32_t v) {
        std::string b = good;
        put_le(b, at, size, v);
        return b;
    };
    const uint32_t flags = layout::le(good, sample + 0x12, 1);
    std::string two_events = good;
    {
        const auto [first, second] = map.event_pairs[0];
        two_events[second] = static_cast<char>((good[first] & 127) | (good[second] & 128));
    }
    const uint32_t rows = layout::le(good, pattern + 2, 2);
    const uint32_t loop_length = layout::le(good, looped + 0x30, 4);
    return {
        {"stereo compressed sample", changed(sample + 0x12, 1, flags | 4 | 8), "exited"},
        {"sample speed 0", changed(sample + 0x3C, 4, 0), "crashed"},
        // The library renders it for ever; the render thread's watchdog gives it up.
        {"huge sample speed", changed(sample + 0x3C, 4, 0x7FFFFFFF), "given up as too slow"},
        {"two events on one channel in one row", two_events, "wrote files"},
        {"huge sample length", changed(sample + 0x30, 4, 0x7FFFFFFF), ""},
        {"stereo sample", changed(sample + 0x12, 1, flags | 4), ""},
        {"compressed sample", changed(sample + 0x12, 1, flags | 8), ""},
        {"sample speed just too high", changed(sample + 0x3C, 4, 192001), ""},
        {"sample length 0", changed(sample + 0x30, 4, 0), ""},
        {"sample longer than the file",
         changed(sample + 0x30, 4, static_cast<uint32_t>(good.size())), ""},
        {"sample data offset outside the file", changed(sample + 0x48, 4, 0xFFFFFF00), ""},
        {"loop end past the sample", changed(looped + 0x38, 4, loop_length + 1), ""},
        {"empty loop", changed(looped + 0x34, 4, layout::le(good, looped + 0x38, 4)), ""},
        {"sample header outside the file",
         changed(192 + layout::le(good, 0x20, 2), 4, static_cast<uint32_t>(good.size() - 40)), ""},
        {"sample header overlaps a pattern",
         changed(192 + layout::le(good, 0x20, 2), 4, static_cast<uint32_t>(pattern)), ""},
        {"no sample header magic", changed(sample, 4, 0), ""},
        {"pattern of 0 rows", changed(pattern + 2, 2, 0), ""},
        {"pattern of 201 rows", changed(pattern + 2, 2, 201), ""},
        {"pattern one row longer than its data", changed(pattern + 2, 2, rows + 1), ""},
        {"pattern data beyond the file", changed(map.patterns.back(), 2, 0xFFFF), ""},
        {"pattern offset outside the file",
         changed(192 + layout::le(good, 0x20, 2) + 4 * map.sample_headers.size(), 4, 0x7FFFFFFF),
         ""},
        {"no order count", changed(0x20, 2, 0), ""},
        {"order count past the file", changed(0x20, 2, 0xFFFF), ""},
        {"no samples", changed(0x24, 2, 0), ""},
        {"sample count past the file", changed(0x24, 2, 0xFFFF), ""},
        {"pattern count past the file", changed(0x26, 2, 0xFFFF), ""},
        {"instruments", changed(0x22, 2, 1), ""},
        {"order names a missing pattern", changed(192, 1, 150), ""},
        {"initial speed 0", changed(0x32, 1, 0), ""},
        {"initial tempo 0", changed(0x33, 1, 0), ""},
        {"not a module", changed(0, 4, 0), ""},
        {"empty", "", ""},
        {"header only", good.substr(0, 192), ""},
        {"cut in the sample data", good.substr(0, good.size() - 1), ""},
    };
}

// The faults named against the data file loader, then other objects it must not see.
inline std::vector<fixture> data_fixtures(const std::string &good)
{
    using layout::put_be;
    const layout::file_map map = layout::data_map(good);
    const size_t bitmap = map.bitmaps[0], stars = map.bitmaps[9], font = map.fonts[0],
                 sound = map.samples[0];
    const auto changed = [&](std::initializer_list<std::pair<size_t, uint32_t>> words, int size) {
        std::string b = good;
        for (const auto &[at, v] : words)
            put_be(b, at, size, v);
        return b;
    };
    // Object 39 (never read) replaced by a data file of our own making; its chunk sizes
    // lie 8 bytes before its chunk, its kind 4 before those.
    const size_t spare = map.bitmaps[37];  // object 39: the picture after the two fonts
    const uint32_t spare_size = layout::be(good, spare - 8, 4);
    const auto nested = [&](const std::string &chunk, int32_t unpacked) {
        std::string b = good.substr(0, spare - 12) + "FILE";
        std::string sizes(8, '\0');
        put_be(sizes, 0, 4, static_cast<uint32_t>(chunk.size()));
        put_be(sizes, 4, 4, static_cast<uint32_t>(unpacked));
        return b + sizes + chunk + good.substr(spare + spare_size);
    };
    // A data file holding the first picture, as a nested one holds its objects.
    std::string inner(4, '\0');
    put_be(inner, 0, 4, 1);
    inner += good.substr(bitmap - 12, 12 + layout::be(good, bitmap - 8, 4));
    std::string bad_inner = inner;
    put_be(bad_inner, 16, 2, 7);
    // A packed chunk: literal-only LZSS of the inner file, cut short.
    std::string packed;
    for (size_t i = 0; i < inner.size(); i += 8)
        packed += '\xff' + inner.substr(i, 8);
    packed.resize(packed.size() / 2);
    return {
        {"picture of an unknown depth", changed({{bitmap, 7}}, 2), "crashed"},
        {"picture whose size overflows int",
         changed({{bitmap, 32}, {bitmap + 2, 0x7FFF}, {bitmap + 4, 0x7FFF}}, 2), "crashed"},
        {"font of no ranges", changed({{font + 2, 0}}, 2), "crashed"},
        {"nested packed data file cut short", nested(packed, -static_cast<int32_t>(inner.size())),
         "crashed"},
        {"star pattern 0 pixels wide", changed({{stars + 2, 0}}, 2), "crashed"},
        {"sample of 2^31 samples", changed({{sound + 4, 0x80000000}}, 4), "crashed"},
        {"picture of 32 bits", changed({{bitmap, 32}}, 2), ""},
        {"picture 0 pixels high", changed({{bitmap + 4, 0}}, 2), ""},
        {"picture 1025 pixels wide", changed({{bitmap + 2, 1025}}, 2), ""},
        {"picture smaller than its chunk", changed({{bitmap + 2, 15}}, 2), ""},
        {"font of the old format", changed({{font, 8}}, 2), ""},
        {"font of a negative range count", changed({{font + 2, 0xFFFF}}, 2), ""},
        {"font range that ends before it begins", changed({{font + 9, 0x10}}, 4), ""},
        {"font range of 2^31 characters", changed({{font + 9, 0x7FFFFFFF}}, 4), ""},
        {"glyph 0 pixels wide", changed({{font + 13, 0}}, 2), ""},
        {"glyph 0 pixels high", changed({{font + 15, 0}}, 2), ""},
        {"sample of 7 bits", changed({{sound, 7}}, 2), ""},
        {"stereo sample", changed({{sound, 0xFFF0}}, 2), ""},
        {"sample of 0 samples", changed({{sound + 4, 0}}, 4), ""},
        {"sample at 0 Hz", changed({{sound + 2, 0}}, 2), ""},
        {"sample longer than its chunk",
         changed({{sound + 4, layout::be(good, sound + 4, 4) + 1}}, 4), ""},
        {"packed object",
         changed({{bitmap - 4,
                   static_cast<uint32_t>(-static_cast<int32_t>(layout::be(good, bitmap - 4, 4)))}},
                 4),
         ""},
        {"nested data file holding a bad picture",
         nested(bad_inner, static_cast<int32_t>(bad_inner.size())), ""},
        {"palette object", changed({{bitmap - 12, 0x50414C20}}, 4), ""},
    };
}

}  // namespace hostile
