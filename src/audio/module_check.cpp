// Walks an IT module's header, order list, instruments, sample headers and data, and packed
// patterns: each part must lie in the file, after the tables, and hold what the format
// allows; a few patterns the module library mishandles are refused as well.
#include "audio/module_check.h"

#include <algorithm>
#include <vector>

#include "audio/it_limits.h"
#include "audio/module_bytes.h"
#include "audio/module_hazards.h"

namespace {

using namespace it;

// Playback rate of C-5: outside this the library divides by zero or steps for ever.
constexpr uint32_t MIN_C5_SPEED = 1000;
constexpr uint32_t MAX_C5_SPEED = 192000;
constexpr int MAX_FADEOUT = 1024;

// A half-open byte range, end not included. 64 bits hold any 32-bit offset plus a sample's size
// without wrapping.
struct span {
    uint64_t begin, end;
};

// Read once from the header by module_fault. header_fault bounds the four numbers before any other
// check uses them as limits or loop counts.
struct counts {
    int orders, instruments, samples, patterns;
    bool instrument_mode;
};

// Like the other checks here, returns the first fault as a fixed string, or nullptr when none is
// found. The caller has made sure of 192 bytes, and the last one read here is 0x80 + 63 = 191.
const char *header_fault(const module_bytes &m, const counts &n)
{
    if (m.bytes.compare(0, 4, "IMPM") != 0)
        return "not an IT module";
    if (n.orders > MAX_ORDERS || n.instruments > MAX_INSTRUMENTS || n.samples > MAX_SAMPLES ||
        n.patterns > MAX_PATTERNS)
        return "counts out of range";
    if (n.instrument_mode && n.instruments < 1)
        return "instrument mode without instruments";
    // Instruments of trackers before format 2.00 have another layout, which the library
    // reads with a debugging dump to standard error.
    if (n.instruments > 0 && m.u16(0x2A) < 0x200)
        return "instruments of the old format";
    // The library writes a note to standard error when these two disagree.
    if (((m.u16(0x2C) & SONG_WANTS_MACROS) != 0) != ((m.u16(0x2E) & SPECIAL_MACROS) != 0))
        return "MIDI macro flags disagree";
    if (m.u8(0x30) > MAX_GLOBAL_VOLUME || m.u8(0x31) > MAX_GLOBAL_VOLUME ||
        m.u8(0x34) > MAX_GLOBAL_VOLUME)
        return "song volume";
    if (m.u8(0x32) < 1 || m.u8(0x33) < 32)
        return "song speed or tempo";
    for (int c = 0; c < CHANNELS; c++) {
        const unsigned pan = m.u8(0x40 + c);
        // Passes 0 to 64, 100, and everything from 128 up, where the channel is off. So 65 and 127
        // are refused, while 192 (64 with the off bit) is accepted.
        if ((pan > MAX_PAN && pan != SURROUND_PAN && pan < PAN_DISABLED) ||
            m.u8(0x80 + c) > MAX_VOLUME)
            return "channel pan or volume";
    }
    return nullptr;
}

// Orders are single bytes straight after the header. With 10 patterns 0 to 9 pass and 10 does not.
// Patterns stop at 200, so the skip and end marks can never be pattern numbers.
const char *orders_fault(const module_bytes &m, const counts &n)
{
    for (int i = 0; i < n.orders; i++) {
        const int order = static_cast<int>(m.u8(HEADER_SIZE + i));
        if (order >= n.patterns && order != ORDER_SKIP && order != ORDER_END)
            return "order names a missing pattern";
    }
    return nullptr;
}

// `at` is the envelope's first byte inside an instrument header already known to lie in the file;
// `low` and `high` bound the node values, both included.
const char *envelope_fault(const module_bytes &m, size_t at, int low, int high)
{
    const int nodes = static_cast<int>(m.u8(at + 1));
    // Capped before the loop reads three bytes per node. 25 nodes end at offset 80, so even the
    // last envelope, at 0x1D4 = 468, stays within byte 548 of the 554-byte header.
    if (nodes > ENVELOPE_NODES)
        return "instrument envelope";
    if ((m.u8(at) & 1) && nodes < 1)
        return "instrument envelope";
    // Loop bounds are node indexes and the end is included: with 5 nodes, 0 to 4 passes and 2 to 5
    // fails. They are checked whether or not the flags turn the loop on, but not when there are no
    // nodes.
    const auto within = [nodes](unsigned begin, unsigned end) {
        return nodes == 0 || (begin <= end && static_cast<int>(end) < nodes);
    };
    if (!within(m.u8(at + 2), m.u8(at + 3)) || !within(m.u8(at + 4), m.u8(at + 5)))
        return "instrument envelope loop";
    unsigned tick = 0;
    for (int i = 0; i < nodes; i++) {
        // Taken as a signed byte, so that 0xE0 is -32 for the envelopes that go below zero.
        const int value = static_cast<signed char>(m.u8(at + 6 + 3 * i));
        const unsigned node_tick = m.u16(at + 7 + 3 * i);
        // Ticks may repeat but not go back: 0, 10, 10 passes and 0, 10, 5 fails. The first node
        // may have any tick.
        if (value < low || value > high || (i > 0 && node_tick < tick))
            return "instrument envelope node";
        tick = node_tick;
    }
    return nullptr;
}

// Checks one instrument header and, when it passes, adds its bytes to `used` for the overlap test
// in module_fault.
const char *instrument_fault(const module_bytes &m, uint32_t at, const counts &n,
                             std::vector<span> &used)
{
    if (!m.holds(at, INSTRUMENT_HEADER_SIZE))
        return "instrument outside the file";
    if (m.bytes.compare(at, 4, "IMPI") != 0)
        return "instrument header";
    if (m.u8(at + 0x11) > 3 || m.u8(at + 0x12) > 3 || m.u8(at + 0x13) > 2 ||
        m.u16(at + 0x14) > MAX_FADEOUT)
        return "instrument actions or fade-out";
    // The masked byte is compared by its low seven bits only; its top bit may be set or clear.
    if (m.u8(at + 0x18) > MAX_GLOBAL_VOLUME || (m.u8(at + 0x19) & 127) > MAX_PAN ||
        m.u8(at + 0x1A) > 100 || m.u8(at + 0x1B) > MAX_PAN)
        return "instrument volume or pan";
    const int pps = static_cast<signed char>(m.u8(at + 0x16));
    if (pps < -32 || pps > 32 || m.u8(at + 0x17) >= NOTES)
        return "instrument pitch-pan";
    // 120 pairs of note and sample number, ending at 0x130 where the first envelope begins. Sample
    // numbers count from 1, so n.samples itself is allowed, and 0 passes too.
    for (int note = 0; note < NOTES; note++)
        if (m.u8(at + 0x40 + 2 * note) >= NOTES ||
            static_cast<int>(m.u8(at + 0x41 + 2 * note)) > n.samples)
            return "instrument note table";
    if (const char *fault = envelope_fault(m, at + 0x130, 0, MAX_VOLUME))
        return fault;
    if (const char *fault = envelope_fault(m, at + 0x182, -32, 32))
        return fault;
    if (const char *fault = envelope_fault(m, at + INSTRUMENT_PITCH_ENVELOPE, -32, 32))
        return fault;
    used.push_back({at, at + INSTRUMENT_HEADER_SIZE});
    return nullptr;
}

// Follows the compressed stream block by block, as the decoder will, and returns the
// bytes it takes, or 0 when a block is cut short or asks for an impossible bit width.
uint64_t compressed_size(const module_bytes &m, uint64_t at, uint32_t length, bool bits16)
{
    // Each block holds this many samples except the last, which takes the rest: 40000 samples of 8
    // bits are blocks of 32768 and 7232.
    const uint32_t block_samples = bits16 ? COMPRESSED_BLOCK_16BIT : COMPRESSED_BLOCK_8BIT;
    const int top = bits16 ? 17 : 9;
    const uint64_t start = at;
    for (uint32_t done = 0; done < length;) {
        if (!m.holds(at, 2))
            return 0;
        const uint64_t block_bytes = m.u16(at);
        at += 2;
        if (!m.holds(at, block_bytes))
            return 0;
        const uint64_t bits = block_bytes * 8;
        uint64_t bit = 0;
        // Every block starts again at the full width, 9 or 17 bits, whatever width the previous
        // one ended with.
        int width = top;
        const uint32_t samples = std::min(block_samples, length - done);
        for (uint32_t i = 0; i < samples;) {
            // Tested before each read, so a bad width set by the previous code is caught here, as
            // is a block whose bits run out. A block of size 0 fails here too.
            if (width < 1 || width > top || bit + width > bits)
                return 0;
            // Bits come lowest first, within a byte and from one byte to the next.
            uint32_t v = 0;
            for (int b = 0; b < width; b++, bit++)
                v |= uint32_t(m.u8(at + bit / 8) >> (bit % 8) & 1) << b;
            if (width < 7) {
                // Below 7 bits a single value, the one with only the top bit set (32 at width 6),
                // announces a new width in the next 3 or 4 bits.
                if (v == 1u << (width - 1)) {
                    const int extra = bits16 ? 4 : 3;
                    if (bit + extra > bits)
                        return 0;
                    uint32_t w = 0;
                    for (int b = 0; b < extra; b++, bit++)
                        w |= uint32_t(m.u8(at + bit / 8) >> (bit % 8) & 1) << b;
                    w += 1;
                    // The current width is never a useful target, so the numbers from it upwards
                    // shift by one: at width 5, w = 4 gives 4 but w = 5 gives 6.
                    width =
                        static_cast<int>(w) < width ? static_cast<int>(w) : static_cast<int>(w) + 1;
                    // A width change yields no sample, so `i` stays where it is.
                    continue;
                }
            } else if (width < top) {
                // From 7 bits to one below the full width, a band of 8 or 16 values in the middle
                // changes the width. For 8-bit data at width 7 the border is 63 - 4 = 59, so 60 to
                // 67 become 1 to 8.
                const uint32_t border =
                    ((bits16 ? 0xFFFFu : 0xFFu) >> (top - width)) - (bits16 ? 8 : 4);
                if (v > border && v <= border + (bits16 ? 16 : 8)) {
                    v -= border;
                    width =
                        static_cast<int>(v) < width ? static_cast<int>(v) : static_cast<int>(v) + 1;
                    continue;
                }
            } else if (v & (1u << (top - 1))) {
                // At full width the top bit marks a change and the low byte plus one is the new
                // width: 0x106 gives 7. 0x1FF gives 0, which the test at the top of the loop
                // refuses.
                width = static_cast<int>((v + 1) & 0xFF);
                continue;
            }
            i++;
        }
        // Moves on by the stored size, not by the bits used, so a block may end with unread bits.
        at += block_bytes;
        done += samples;
    }
    // Includes the two size bytes of each block. A length of 0 would also give 0, the failure
    // value, so the caller must refuse that length first.
    return at - start;
}

const char *sample_fault(const module_bytes &m, uint32_t at, std::vector<span> &used)
{
    if (!m.holds(at, SAMPLE_HEADER_SIZE))
        return "sample header outside the file";
    if (m.bytes.compare(at, 4, "IMPS") != 0)
        return "sample header";
    // Added before the remaining checks because an empty slot returns early, yet its header still
    // takes up room.
    used.push_back({at, at + SAMPLE_HEADER_SIZE});
    const unsigned flags = m.u8(at + 0x12);
    // The library ends the program on a stereo sample.
    if (flags & SAMPLE_STEREO)
        return "stereo sample";
    if (m.u8(at + 0x11) > MAX_VOLUME || m.u8(at + 0x13) > MAX_VOLUME ||
        (m.u8(at + 0x2F) & 127) > MAX_PAN)
        return "sample volume or pan";
    const unsigned convert = m.u8(at + 0x2E);
    // Only these two bits may be set, and the second only on compressed data.
    if ((convert & ~(CONVERT_SIGNED | CONVERT_IT215)) != 0 ||
        ((convert & CONVERT_IT215) && !(flags & SAMPLE_COMPRESSED)))
        return "sample conversion";
    const uint32_t speed = m.u32(at + 0x3C);
    if (speed < MIN_C5_SPEED || speed > MAX_C5_SPEED)
        return "sample speed";
    if (m.u8(at + 0x4C) > 64 || m.u8(at + 0x4D) > 64 || m.u8(at + 0x4F) > 3)
        return "sample vibrato";
    if (!(flags & SAMPLE_PRESENT))
        return nullptr;  // an empty slot: the library reads nothing more of it
    const uint32_t length = m.u32(at + 0x30);
    if (length < 1)
        return "sample length";
    // The loop end is not included and may equal the length: for 100 samples, 0 to 100 passes and
    // 100 to 100, an empty loop, fails.
    if ((flags & SAMPLE_LOOP) &&
        !(m.u32(at + 0x34) < m.u32(at + 0x38) && m.u32(at + 0x38) <= length))
        return "sample loop";
    if ((flags & SAMPLE_SUSTAIN) &&
        !(m.u32(at + 0x40) < m.u32(at + 0x44) && m.u32(at + 0x44) <= length))
        return "sample sustain loop";
    const uint64_t data = m.u32(at + 0x48);
    // The library reads the file forwards only.
    if (data < at + SAMPLE_HEADER_SIZE)
        return "sample data before its header";
    // Length counts samples, not bytes. Widened first, since 0x80000000 samples of 16 bits would
    // wrap to 0 in 32 bits.
    uint64_t size = uint64_t(length) * ((flags & SAMPLE_16BIT) ? 2 : 1);
    if (flags & SAMPLE_COMPRESSED) {
        // The header gives no packed size, so it is found by walking the blocks, which also checks
        // that they lie in the file.
        size = compressed_size(m, data, length, flags & SAMPLE_16BIT);
        if (size == 0)
            return "compressed sample data damaged";
    } else if (!m.holds(data, size)) {
        return "sample data outside the file";
    }
    used.push_back({data, data + size});
    return nullptr;
}

// One pattern's packed rows: exactly `rows` rows, each channel at most once per row.
const char *rows_fault(const module_bytes &m, size_t at, size_t length, int rows, const counts &n)
{
    // Masks outlive the row: an event without bit 128 uses its channel's last mask again. All
    // start at 0, so an event before any mask carries no data.
    unsigned masks[CHANNELS] = {};
    bool seen[CHANNELS] = {};
    int rows_read = 0;
    const int numbers = n.instrument_mode ? n.instruments : n.samples;
    const size_t end = at + length;
    while (at < end) {
        // A zero byte closes the row. Otherwise the low seven bits are the channel plus one, and
        // bit 128 says a new mask follows.
        const unsigned what = m.u8(at++);
        if (what == 0) {
            if (++rows_read > rows)
                return "pattern has too many rows";
            std::fill(std::begin(seen), std::end(seen), false);
            continue;
        }
        // For the byte 128 this wraps to a huge unsigned number, which the range test below
        // refuses.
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
        // One byte each for note, instrument and volume, two for a command with its parameter:
        // mask 15 needs 5. This one test covers all the reads below; higher mask bits take no
        // bytes.
        const size_t need =
            (mask & 1) + ((mask >> 1) & 1) + ((mask >> 2) & 1) + ((mask >> 3) & 1) * 2;
        if (need > end - at)
            return "pattern cut short";
        if (mask & 1) {
            const unsigned note = m.u8(at++);
            if (note >= NOTES && note < NOTE_FADE)
                return "pattern note";
        }
        // The fields lie in this fixed order, and `at` moves past one only when its bit is set,
        // because && stops early. Number 0 passes.
        if ((mask & 2) && static_cast<int>(m.u8(at++)) > numbers)
            return "pattern instrument or sample";
        if ((mask & 4) && m.u8(at++) > MAX_VOLUME_COLUMN)
            return "pattern volume";
        if (mask & 8) {
            const unsigned command = m.u8(at++);
            // The parameter is stepped over; any value is accepted.
            at++;
            if (command > LAST_COMMAND)
                return "pattern command";
        }
    }
    return rows_read == rows ? nullptr : "pattern has too few rows";
}

const char *pattern_fault(const module_bytes &m, uint32_t at, const counts &n,
                          std::vector<span> &used)
{
    if (at == 0)
        return nullptr;  // an empty pattern of 64 rows, written as no pattern at all
    if (!m.holds(at, PATTERN_HEADER_SIZE))
        return "pattern outside the file";
    const size_t length = m.u16(at);
    const int rows = static_cast<int>(m.u16(at + 2));
    // Every row takes at least its closing zero byte, so 64 rows cannot fit in 63 bytes.
    if (rows < MIN_ROWS || rows > MAX_ROWS || length < static_cast<size_t>(rows))
        return "pattern rows";
    if (!m.holds(at + PATTERN_HEADER_SIZE, length))
        return "pattern outside the file";
    used.push_back({at, at + PATTERN_HEADER_SIZE + length});
    return rows_fault(m, at + PATTERN_HEADER_SIZE, length, rows, n);
}

}  // namespace

// Returns a description of the first fault. The order of steps matters: the size test allows the
// header to be read, the header bounds the counts, the counts size the tables, and the tables give
// the offsets of the parts. module_hazard comes last, on a module that passed all of this.
const char *module_fault(const std::string &bytes)
{
    const module_bytes m{bytes};
    if (bytes.size() > static_cast<size_t>(MAX_MODULE_SIZE))
        return "file too large";
    if (!m.holds(0, HEADER_SIZE))
        return "file too short";
    const counts n{static_cast<int>(m.u16(0x20)), static_cast<int>(m.u16(0x22)),
                   static_cast<int>(m.u16(0x24)), static_cast<int>(m.u16(0x26)),
                   (m.u16(0x2C) & SONG_INSTRUMENTS) != 0};
    if (const char *fault = header_fault(m, n))
        return fault;
    // Orders take one byte each and offsets four: 2 orders with one instrument, one sample and one
    // pattern end at 192 + 2 + 12 = 206.
    const size_t tables_end =
        HEADER_SIZE + n.orders + 4 * size_t(n.instruments + n.samples + n.patterns);
    if (!m.holds(0, tables_end))
        return "tables outside the file";
    if (const char *fault = orders_fault(m, n))
        return fault;

    // Every part lies after the tables and no two overlap: the library reads them in order.
    // Song message, edit history and macros are the library's to skip, so they are not parts.
    std::vector<span> used;
    // One position runs through all three offset tables, which follow each other as instruments,
    // samples and patterns, so these loops must keep their order.
    size_t table = HEADER_SIZE + n.orders;
    for (int i = 0; i < n.instruments; i++, table += 4)
        if (const char *fault = instrument_fault(m, m.u32(table), n, used))
            return fault;
    for (int i = 0; i < n.samples; i++, table += 4)
        if (const char *fault = sample_fault(m, m.u32(table), used))
            return fault;
    for (int i = 0; i < n.patterns; i++, table += 4)
        if (const char *fault = pattern_fault(m, m.u32(table), n, used))
            return fault;
    std::sort(used.begin(), used.end(),
              [](const span &a, const span &b) { return a.begin < b.begin; });
    // Starting from the end of the tables also refuses a part that reaches into them. After the
    // sort, comparing with the previous end is enough. Parts may touch or leave gaps, but two
    // entries with the same offset overlap, except patterns at 0, which are never added.
    uint64_t free_from = tables_end;
    for (const span &s : used) {
        if (s.begin < free_from)
            return "parts overlap";
        free_from = s.end;
    }
    return module_hazard(bytes);
}
