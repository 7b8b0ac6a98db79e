// Where the fields of the built music.it and game.dat, and of a replay, lie: the fuzzer and
// the checkers' tests change them there. A map of our own files, so it assumes they are sound.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace layout {

struct field {
    size_t at;
    int size;         // 1, 2 or 4 bytes
    bool big_endian;  // data files are big-endian, modules little-endian
};

struct file_map {
    std::vector<field> fields;       // counts, sizes, offsets, kinds, ranges
    std::vector<size_t> boundaries;  // where one structure ends and the next begins
    size_t structure_end = 0;        // bytes before this hold everything but raw sound data
    // Modules: the offsets of sample headers and patterns, and the channel bytes of two
    // events that follow each other within one row.
    std::vector<size_t> sample_headers, patterns;
    std::vector<std::pair<size_t, size_t>> event_pairs;
    // Data files: where each object's chunk begins (after its two sizes), by kind.
    std::vector<size_t> bitmaps, fonts, samples;
};

inline uint32_t le(const std::string &b, size_t at, int size)
{
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; i--)
        v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

inline uint32_t be(const std::string &b, size_t at, int size)
{
    uint32_t v = 0;
    for (int i = 0; i < size; i++)
        v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

inline void put(std::string &b, const field &f, uint32_t v)
{
    for (int i = 0; i < f.size; i++) {
        const int shift = f.big_endian ? 8 * (f.size - 1 - i) : 8 * i;
        if (f.at + i < b.size())
            b[f.at + i] = static_cast<char>(v >> shift);
    }
}

inline void put_le(std::string &b, size_t at, int size, uint32_t v)
{
    put(b, {at, size, false}, v);
}
inline void put_be(std::string &b, size_t at, int size, uint32_t v)
{
    put(b, {at, size, true}, v);
}

inline file_map module_map(const std::string &b)
{
    file_map m;
    const auto add = [&](size_t at, int size) { m.fields.push_back({at, size, false}); };
    for (size_t at : {0x20, 0x22, 0x24, 0x26, 0x28, 0x2A, 0x2C, 0x2E})
        add(at, 2);
    for (size_t at : {0x30, 0x31, 0x32, 0x33, 0x34, 0x35})
        add(at, 1);
    add(0x36, 2);
    add(0x38, 4);
    add(0x40, 1);
    add(0x80, 1);
    const size_t orders = le(b, 0x20, 2), samples = le(b, 0x24, 2), patterns = le(b, 0x26, 2);
    m.boundaries = {0, 4, 0x20, 0x40, 0xC0, 192 + orders};
    for (size_t i = 0; i < orders; i++)
        add(192 + i, 1);
    const size_t sample_table = 192 + orders, pattern_table = sample_table + 4 * samples;
    m.boundaries.push_back(pattern_table);
    m.boundaries.push_back(pattern_table + 4 * patterns);
    size_t first_data = b.size();
    for (size_t i = 0; i < samples; i++) {
        add(sample_table + 4 * i, 4);
        const size_t h = le(b, sample_table + 4 * i, 4);
        m.sample_headers.push_back(h);
        m.boundaries.push_back(h);
        m.boundaries.push_back(h + 80);
        for (size_t at : {0x11, 0x12, 0x13, 0x2E, 0x2F, 0x4C, 0x4D, 0x4E, 0x4F})
            add(h + at, 1);
        for (size_t at : {0x30, 0x34, 0x38, 0x3C, 0x40, 0x44, 0x48})
            add(h + at, 4);
        const size_t data = le(b, h + 0x48, 4);
        m.boundaries.push_back(data);
        if (data < first_data)
            first_data = data;
    }
    for (size_t i = 0; i < patterns; i++) {
        add(pattern_table + 4 * i, 4);
        const size_t p = le(b, pattern_table + 4 * i, 4);
        m.patterns.push_back(p);
        add(p, 2);
        add(p + 2, 2);
        const size_t end = p + 8 + le(b, p, 2);
        m.boundaries.push_back(p);
        m.boundaries.push_back(p + 8);
        m.boundaries.push_back(end);
        // Walk the rows for the positions of channel bytes and the row ends.
        unsigned masks[64] = {};
        size_t at = p + 8;
        size_t previous_event = 0;  // in this row; 0 for none
        while (at < end) {
            const unsigned what = static_cast<unsigned char>(b[at]);
            if (what == 0) {
                previous_event = 0;
                at++;
                continue;
            }
            if (previous_event)
                m.event_pairs.push_back({previous_event, at});
            previous_event = at;
            const unsigned ch = (what - 1) & 63;
            at++;
            if (what & 128)
                masks[ch] = static_cast<unsigned char>(b[at++]);
            const unsigned k = masks[ch];
            at += (k & 1) + ((k >> 1) & 1) + ((k >> 2) & 1) + ((k >> 3) & 1) * 2;
        }
    }
    m.boundaries.push_back(b.size());
    m.structure_end = first_data;
    return m;
}

inline file_map data_map(const std::string &b)
{
    file_map m;
    const auto add = [&](size_t at, int size) { m.fields.push_back({at, size, true}); };
    size_t at = 8;
    add(at, 4);
    m.boundaries = {0, 4, 8, 12};
    const uint32_t count = be(b, at, 4);
    at += 4;
    for (uint32_t i = 0; i < count && at + 4 <= b.size(); i++) {
        m.boundaries.push_back(at);
        add(at, 4);
        uint32_t type = be(b, at, 4);
        at += 4;
        while (type == be(std::string("prop"), 0, 4)) {
            add(at + 4, 4);
            at += 8 + be(b, at + 4, 4);
            m.boundaries.push_back(at);
            add(at, 4);
            type = be(b, at, 4);
            at += 4;
        }
        add(at, 4);
        add(at + 4, 4);
        const size_t chunk = at + 8, size = be(b, at, 4);
        m.boundaries.push_back(chunk);
        const std::string kind = b.substr(chunk - 12, 4);
        if (kind == "BMP ") {
            m.bitmaps.push_back(chunk);
            add(chunk, 2), add(chunk + 2, 2), add(chunk + 4, 2);
        } else if (kind == "FONT") {
            m.fonts.push_back(chunk);
            add(chunk, 2), add(chunk + 2, 2), add(chunk + 4, 1), add(chunk + 5, 4),
                add(chunk + 9, 4);
            // The first glyphs' sizes (mono glyphs: a byte per 8 pixels of a line).
            size_t glyph = chunk + 13;
            for (int g = 0; g < 4 && glyph + 4 <= chunk + size; g++) {
                add(glyph, 2), add(glyph + 2, 2);
                m.boundaries.push_back(glyph);
                glyph += 4 + (be(b, glyph, 2) + 7) / 8 * be(b, glyph + 2, 2);
            }
        } else if (kind == "SAMP") {
            m.samples.push_back(chunk);
            add(chunk, 2), add(chunk + 2, 2), add(chunk + 4, 4);
        }
        m.boundaries.push_back(chunk + 8);
        at = chunk + size;
    }
    m.boundaries.push_back(b.size());
    m.structure_end = b.size();
    return m;
}

// A replay (docs/replay-format.md): the header's fields, then per block of 100 ticks its
// checkpoint, inputs (one byte a tick, none when the opponents' routine steered) and CRC,
// then the trailer's magic, block count and CRC. 64-bit fields appear as two halves.
inline file_map replay_map(const std::string &b)
{
    file_map m;
    const size_t header_fields[][2] = {{8, 2},   {10, 2},  {12, 4},  {80, 4},  {84, 4},  {88, 4},
                                       {92, 4},  {96, 4},  {100, 4}, {104, 1}, {105, 1}, {106, 2},
                                       {108, 4}, {112, 4}, {116, 4}, {120, 4}, {124, 4}, {128, 4}};
    m.boundaries.push_back(0);
    m.boundaries.push_back(16);  // the build id
    for (const auto &f : header_fields) {
        m.fields.push_back({f[0], static_cast<int>(f[1]), false});
        m.boundaries.push_back(f[0]);
    }
    m.structure_end = 132;
    const uint32_t ticks = le(b, 96, 4);
    const bool inputs = le(b, 104, 1) == 0;
    size_t at = 132;
    for (uint32_t first = 0; first < ticks; first += 100) {
        const size_t n = inputs ? (ticks - first < 100 ? ticks - first : 100) : 0;
        m.boundaries.insert(m.boundaries.end(), {at, at + 4, at + 8, at + 8 + n / 2, at + 8 + n});
        m.fields.push_back({at, 4, false});
        m.fields.push_back({at + 4, 4, false});
        m.fields.push_back({at + 8 + n, 4, false});
        at += 8 + n + 4;
    }
    m.boundaries.insert(m.boundaries.end(), {at, at + 4, at + 8, at + 12});
    m.fields.push_back({at + 4, 4, false});
    m.fields.push_back({at + 8, 4, false});
    return m;
}

}  // namespace layout
