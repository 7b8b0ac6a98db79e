// Walks an IT module's header, order list, sample headers and packed patterns, each checked
// against the bytes present and the ranges our module writer uses.
#include "audio/module_check.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "audio/music.h"

namespace {

constexpr size_t HEADER_SIZE = 192;
constexpr size_t SAMPLE_HEADER_SIZE = 80;
constexpr size_t PATTERN_HEADER_SIZE = 8;
constexpr int MAX_ORDERS = 256;
constexpr int MAX_SAMPLES = 99;
constexpr int MAX_PATTERNS = 200;
constexpr int MIN_ROWS = 32;
constexpr int MAX_ROWS = 200;
constexpr int CHANNELS = 64;
constexpr int ORDER_SKIP = 254;
constexpr int ORDER_END = 255;
// Playback rate of C-5: outside this the library divides by zero or steps for ever.
constexpr uint32_t MIN_C5_SPEED = 1000;
constexpr uint32_t MAX_C5_SPEED = 192000;

// Song flags: stereo, volume-0 optimisation, linear slides, old effects, compatible Gxx.
constexpr unsigned SONG_FLAGS_ALLOWED = 1 | 2 | 8 | 16 | 32;
// Sample flags: data present, 16-bit, loop, sustain loop, ping-pong loop and sustain.
// Stereo (4) makes the library exit; compressed (8) is a decoder we do not need.
constexpr unsigned SAMPLE_PRESENT = 1, SAMPLE_16BIT = 2, SAMPLE_LOOP = 16, SAMPLE_SUSTAIN = 32;
constexpr unsigned SAMPLE_FLAGS_ALLOWED = 1 | 2 | 16 | 32 | 64 | 128;

// Pattern commands our writer uses (letters from A = 1).
enum { CMD_SPEED = 1, CMD_JUMP = 2, CMD_BREAK = 3, CMD_VOLUME_SLIDE = 4, CMD_PORTA_DOWN = 5,
       CMD_PORTA_UP = 6, CMD_TONE_PORTA = 7, CMD_VIBRATO = 8, CMD_ARPEGGIO = 10, CMD_TEMPO = 20,
       CMD_GLOBAL_VOLUME = 22 };

struct module_bytes {
    const std::string &bytes;
    unsigned u8(size_t at) const { return static_cast<unsigned char>(bytes[at]); }
    unsigned u16(size_t at) const { return u8(at) | u8(at + 1) << 8; }
    uint32_t u32(size_t at) const { return u16(at) | uint32_t(u16(at + 2)) << 16; }
    bool holds(uint64_t at, uint64_t size) const { return at <= bytes.size() && size <= bytes.size() - at; }
};

struct span {
    uint64_t begin, end;
};

const char *header_fault(const module_bytes &m, int orders, int samples, int patterns)
{
    if (m.bytes.compare(0, 4, "IMPM") != 0)
        return "not an IT module";
    if (orders < 1 || orders > MAX_ORDERS || samples < 1 || samples > MAX_SAMPLES ||
        patterns < 1 || patterns > MAX_PATTERNS)
        return "counts out of range";
    if (m.u16(0x22) != 0)
        return "instruments";
    if ((m.u16(0x2C) & ~SONG_FLAGS_ALLOWED) != 0 || m.u16(0x2E) != 0)
        return "song flags";
    if (m.u8(0x30) > 128 || m.u8(0x31) > 128 || m.u8(0x34) > 128)
        return "song volume";
    if (m.u8(0x32) < 1 || m.u8(0x33) < 32)
        return "song speed or tempo";
    for (int c = 0; c < CHANNELS; c++) {
        const unsigned pan = m.u8(0x40 + c) & 127;
        if ((pan > 64 && pan != 100) || m.u8(0x80 + c) > 64)
            return "channel pan or volume";
    }
    return nullptr;
}

const char *orders_fault(const module_bytes &m, int orders, int patterns)
{
    bool names_a_pattern = false;
    for (int i = 0; i < orders; i++) {
        const int order = static_cast<int>(m.u8(HEADER_SIZE + i));
        if (order < patterns)
            names_a_pattern = true;
        else if (order != ORDER_SKIP && order != ORDER_END)
            return "order names a missing pattern";
    }
    if (!names_a_pattern || m.u8(HEADER_SIZE + orders - 1) != ORDER_END)
        return "order list";
    // Every tune starts at an order of its own.
    for (int start : tune_start_orders)
        if (start >= orders - 1 || static_cast<int>(m.u8(HEADER_SIZE + start)) >= patterns)
            return "tune start order";
    return nullptr;
}

const char *sample_fault(const module_bytes &m, uint32_t at, std::vector<span> &used)
{
    if (!m.holds(at, SAMPLE_HEADER_SIZE))
        return "sample header outside the file";
    if (m.bytes.compare(at, 4, "IMPS") != 0)
        return "sample header";
    const unsigned flags = m.u8(at + 0x12);
    if ((flags & ~SAMPLE_FLAGS_ALLOWED) != 0 || !(flags & SAMPLE_PRESENT))
        return "sample flags";
    if (m.u8(at + 0x11) > 64 || m.u8(at + 0x13) > 64 || (m.u8(at + 0x2F) & 127) > 64)
        return "sample volume or pan";
    if ((m.u8(at + 0x2E) & ~1u) != 0)
        return "sample conversion";
    const uint32_t length = m.u32(at + 0x30);
    const uint32_t speed = m.u32(at + 0x3C);
    if (length < 1 || speed < MIN_C5_SPEED || speed > MAX_C5_SPEED)
        return "sample length or speed";
    if ((flags & SAMPLE_LOOP) && !(m.u32(at + 0x34) < m.u32(at + 0x38) && m.u32(at + 0x38) <= length))
        return "sample loop";
    if ((flags & SAMPLE_SUSTAIN) && !(m.u32(at + 0x40) < m.u32(at + 0x44) && m.u32(at + 0x44) <= length))
        return "sample sustain loop";
    if (m.u8(at + 0x4C) > 64 || m.u8(at + 0x4D) > 64 || m.u8(at + 0x4E) > 64 || m.u8(at + 0x4F) > 3)
        return "sample vibrato";
    const uint64_t data = m.u32(at + 0x48);
    const uint64_t size = uint64_t(length) * ((flags & SAMPLE_16BIT) ? 2 : 1);
    if (!m.holds(data, size))
        return "sample data outside the file";
    used.push_back({at, at + SAMPLE_HEADER_SIZE});
    used.push_back({data, data + size});
    return nullptr;
}

// One pattern's packed rows: exactly `rows` rows, each channel at most once per row.
const char *rows_fault(const module_bytes &m, size_t at, size_t length, int rows, int orders, int samples)
{
    unsigned masks[CHANNELS] = {};
    bool seen[CHANNELS] = {};
    int rows_read = 0;
    const size_t end = at + length;
    while (at < end) {
        const unsigned what = m.u8(at++);
        if (what == 0) {
            if (++rows_read > rows)
                return "pattern has too many rows";
            std::fill(std::begin(seen), std::end(seen), false);
            continue;
        }
        const unsigned channel = (what & 127) - 1;
        if (channel >= CHANNELS)
            return "pattern channel";
        // The library logs a second event of one channel in one row to a file.
        if (seen[channel])
            return "two events on one channel in one row";
        seen[channel] = true;
        if (what & 128) {
            if (at >= end)
                return "pattern cut short";
            masks[channel] = m.u8(at++);
        }
        const unsigned mask = masks[channel];
        const size_t need = (mask & 1) + ((mask >> 1) & 1) + ((mask >> 2) & 1) + ((mask >> 3) & 1) * 2;
        if (need > end - at)
            return "pattern cut short";
        if (mask & 1) {
            const unsigned note = m.u8(at++);
            if (note >= 120 && note != 254 && note != 255)
                return "pattern note";
        }
        if (mask & 2) {
            const unsigned sample = m.u8(at++);
            if (sample < 1 || static_cast<int>(sample) > samples)
                return "pattern sample";
        }
        if ((mask & 4) && m.u8(at++) > 64)
            return "pattern volume";
        if (mask & 8) {
            const unsigned command = m.u8(at++), value = m.u8(at++);
            switch (command) {
            case CMD_SPEED:
                if (value < 1)
                    return "pattern speed";
                break;
            case CMD_JUMP:
                if (static_cast<int>(value) >= orders)
                    return "pattern jump";
                break;
            case CMD_BREAK:
                if (static_cast<int>(value) >= MIN_ROWS)
                    return "pattern break";
                break;
            case CMD_TEMPO:
                if (value < 32)
                    return "pattern tempo";
                break;
            case CMD_GLOBAL_VOLUME:
                if (value > 128)
                    return "pattern global volume";
                break;
            case CMD_VOLUME_SLIDE: case CMD_PORTA_DOWN: case CMD_PORTA_UP: case CMD_TONE_PORTA:
            case CMD_VIBRATO: case CMD_ARPEGGIO:
                break;
            default:
                return "pattern command";
            }
        }
    }
    return rows_read == rows ? nullptr : "pattern has too few rows";
}

const char *pattern_fault(const module_bytes &m, uint32_t at, int orders, int samples, std::vector<span> &used)
{
    // Our writer writes every pattern, so never the offset 0 of an implied empty one.
    if (at == 0 || !m.holds(at, PATTERN_HEADER_SIZE))
        return "pattern outside the file";
    const size_t length = m.u16(at);
    const int rows = static_cast<int>(m.u16(at + 2));
    if (rows < MIN_ROWS || rows > MAX_ROWS || length < static_cast<size_t>(rows))
        return "pattern rows";
    if (!m.holds(at + PATTERN_HEADER_SIZE, length))
        return "pattern outside the file";
    used.push_back({at, at + PATTERN_HEADER_SIZE + length});
    return rows_fault(m, at + PATTERN_HEADER_SIZE, length, rows, orders, samples);
}

} // namespace

const char *module_fault(const std::string &bytes)
{
    const module_bytes m{bytes};
    if (bytes.size() > static_cast<size_t>(MAX_MODULE_SIZE))
        return "file too large";
    if (!m.holds(0, HEADER_SIZE))
        return "file too short";
    const int orders = static_cast<int>(m.u16(0x20));
    const int samples = static_cast<int>(m.u16(0x24));
    const int patterns = static_cast<int>(m.u16(0x26));
    if (const char *fault = header_fault(m, orders, samples, patterns))
        return fault;
    const size_t tables_end = HEADER_SIZE + orders + 4 * size_t(samples + patterns);
    if (!m.holds(0, tables_end))
        return "tables outside the file";
    if (const char *fault = orders_fault(m, orders, patterns))
        return fault;

    // Every part lies after the tables and no two overlap: the library reads them in order.
    std::vector<span> used;
    const size_t sample_table = HEADER_SIZE + orders;
    for (int i = 0; i < samples; i++)
        if (const char *fault = sample_fault(m, m.u32(sample_table + 4 * i), used))
            return fault;
    const size_t pattern_table = sample_table + 4 * size_t(samples);
    for (int i = 0; i < patterns; i++)
        if (const char *fault = pattern_fault(m, m.u32(pattern_table + 4 * i), orders, samples, used))
            return fault;
    std::sort(used.begin(), used.end(), [](const span &a, const span &b) { return a.begin < b.begin; });
    uint64_t free_from = tables_end;
    for (const span &s : used) {
        if (s.begin < free_from)
            return "parts overlap";
        free_from = s.end;
    }
    return nullptr;
}
