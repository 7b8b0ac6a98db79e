// Writes an ItModule as an Impulse Tracker file (header, tables, sample headers,
// packed patterns, then sample data), all little-endian.
#include "it_module.h"

#include <stdexcept>

namespace music {
namespace {

// Serialises a module into the bytes of an IT file. it_write completes the order list, has check
// refuse what the format can't hold, then appends header, orders, offset tables, sample headers,
// patterns and sample data to one buffer. Offsets are first written as zero and patched once the
// target's position is known. Broken structure throws through require, while settings such as
// volumes and tempo are clamped into range.
constexpr size_t kHeaderSize = it::HEADER_SIZE;
constexpr size_t kSampleHeaderSize = it::SAMPLE_HEADER_SIZE;
constexpr uint16_t kTrackerVersion = 0x0214;

// Grows only at the end, so for the main buffer size() is also the file offset of the next byte.
// The offset tables depend on that.
class Bytes {
public:
    std::vector<uint8_t> data;

    void u8(int v) { data.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v)
    {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // The last byte is kept for the terminator: in a field of 4, "abcdef" is stored as a, b, c, 0
    // and "ab" as a, b, 0, 0.
    void text(const std::string &s, size_t size)  // NUL-padded, always NUL-terminated
    {
        for (size_t i = 0; i < size; i++)
            u8(i + 1 < size && i < s.size() ? s[i] : 0);
    }
    // Overwrites four bytes already in the buffer and never extends it, so the slot must have been
    // reserved before.
    void put_u32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            data[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    size_t size() const { return data.size(); }
};

void require(bool ok, const std::string &what)
{
    if (!ok)
        throw std::invalid_argument("it_write: " + what);
}

int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Takes the completed order list, not the module's own, so an added end marker counts towards the
// limit. Later code indexes and narrows values on the strength of these tests.
void check(const ItModule &m, const std::vector<uint8_t> &orders)
{
    require(!m.channels.empty() && m.channels.size() <= kMaxChannels, "1..64 channels");
    require(orders.size() <= it::MAX_ORDERS, "at most 256 orders");
    require(m.patterns.size() <= it::MAX_PATTERNS, "at most 200 patterns");
    require(m.samples.size() <= it::MAX_SAMPLES, "at most 99 samples");
    // Values 254 and 255 are markers, not pattern numbers. With 3 patterns, 0 to 2 pass and 3 is
    // refused.
    for (uint8_t o : orders)
        require(o >= 254 || o < m.patterns.size(), "order names a missing pattern");
    for (const ItPattern &p : m.patterns) {
        require(p.rows >= kMinRows && p.rows <= kMaxRows, "pattern rows must be 32..200");
        require(p.channels == static_cast<int>(m.channels.size()), "pattern channel count differs");
        for (const ItCell &c : p.cells) {
            // An absent note is -1 and passes the first comparison, as an absent volume does
            // below.
            require(c.note < it::NOTES || c.note == kNoteOff || c.note == kNoteCut, "bad note");
            require(c.sample >= 0 && c.sample <= static_cast<int>(m.samples.size()),
                    "bad sample number");
            require(c.volume <= it::MAX_VOLUME, "bad volume");
            require(c.value >= 0 && c.value <= 255, "bad command value");
        }
    }
    for (const ItSample &s : m.samples) {
        require(!s.pcm.empty(), "empty sample " + s.name);
        // The loop end is exclusive, so it may equal the sample length: a 100-sample recording may
        // loop from 0 to 100.
        require(!s.loop || (s.loop_begin < s.loop_end && s.loop_end <= s.pcm.size()),
                "bad loop in sample " + s.name);
    }
}

void write_header(Bytes &out, const ItModule &m, const std::vector<uint8_t> &orders)
{
    out.data.insert(out.data.end(), {'I', 'M', 'P', 'M'});
    out.text(m.name, 26);
    out.u8(4);   // row highlight: beat
    out.u8(16);  // row highlight: bar
    out.u16(orders.size());
    out.u16(0);  // no instruments
    out.u16(m.samples.size());
    out.u16(m.patterns.size());
    out.u16(kTrackerVersion);
    out.u16(kTrackerVersion);
    out.u16(1 | 8);  // stereo, linear slides; sample mode
    out.u16(0);      // no message
    out.u8(clamp(m.global_volume, 0, it::MAX_GLOBAL_VOLUME));
    out.u8(clamp(m.mix_volume, 0, it::MAX_GLOBAL_VOLUME));
    out.u8(clamp(m.speed, 1, 255));
    out.u8(clamp(m.tempo, 32, 255));
    out.u8(clamp(m.separation, 0, 128));
    out.u8(0);   // pitch wheel depth
    out.u16(0);  // message length
    out.u32(0);  // message offset
    out.u32(0);  // reserved
    // Both channel tables have 64 entries however many channels are used, because the header has a
    // fixed size. Unused channels get centre pan plus the disabled flag.
    for (int i = 0; i < kMaxChannels; i++)
        out.u8(i < static_cast<int>(m.channels.size()) ? clamp(m.channels[i].pan, 0, it::MAX_PAN)
                                                       : 32 + it::PAN_DISABLED);
    for (int i = 0; i < kMaxChannels; i++)
        out.u8(i < static_cast<int>(m.channels.size()) ? clamp(m.channels[i].volume, 0, 64) : 64);
}

void write_pattern(Bytes &out, const ItPattern &p)
{
    // Packed into a separate buffer because the length has to be written ahead of the data.
    Bytes packed;
    for (int row = 0; row < p.rows; row++) {
        for (int ch = 0; ch < p.channels; ch++) {
            const ItCell &c = p.at(row, ch);
            if (c.empty())
                continue;
            // Each bit announces a field that follows, and the writes below must use the same
            // conditions and order. A note with a volume but no sample or command gives 1 + 4 = 5.
            int mask = (c.note >= 0 ? 1 : 0) | (c.sample > 0 ? 2 : 0) | (c.volume >= 0 ? 4 : 0) |
                       (c.command > 0 ? 8 : 0);
            // Channel numbers are 1-based here because a zero byte ends the row. Bit 7 says a mask
            // byte follows; it is set for every cell, so a reader never has to recall an earlier
            // mask.
            packed.u8((ch + 1) | 128);
            packed.u8(mask);
            if (c.note >= 0)
                packed.u8(c.note);
            if (c.sample > 0)
                packed.u8(c.sample);
            if (c.volume >= 0)
                packed.u8(c.volume);
            if (c.command > 0) {
                packed.u8(c.command);
                packed.u8(c.value);
            }
        }
        // Written for empty rows too, so an empty 64-row pattern packs to 64 bytes.
        packed.u8(0);
    }
    require(packed.size() <= 0xFFFF, "packed pattern longer than 64 KiB");
    out.u16(packed.size());
    out.u16(p.rows);
    out.u32(0);
    out.data.insert(out.data.end(), packed.data.begin(), packed.data.end());
}

void write_sample_header(Bytes &out, const ItSample &s, uint32_t data_offset)
{
    out.data.insert(out.data.end(), {'I', 'M', 'P', 'S'});
    out.text(s.name, 12);
    out.u8(0);
    out.u8(clamp(s.global_volume, 0, 64));
    out.u8(1 | 2 | (s.loop ? 16 : 0));  // data present, 16-bit, loop
    out.u8(clamp(s.default_volume, 0, 64));
    out.text(s.name, 26);
    out.u8(1);   // signed samples
    out.u8(32);  // default pan, unused (bit 7 off)
    // Lengths and loop points count samples, not bytes, though each sample takes two bytes.
    out.u32(s.pcm.size());
    out.u32(s.loop ? s.loop_begin : 0);
    out.u32(s.loop ? s.loop_end : 0);
    out.u32(s.c5_speed);
    out.u32(0);  // sustain loop
    out.u32(0);
    out.u32(data_offset);
    out.u32(0);  // no auto-vibrato
}

}  // namespace

std::vector<uint8_t> it_write(const ItModule &m)
{
    std::vector<uint8_t> orders = m.orders;
    // The empty test must come first, since back() is undefined on an empty vector.
    if (orders.empty() || orders.back() != kOrderEnd)
        orders.push_back(kOrderEnd);
    check(m, orders);

    Bytes out;
    write_header(out, m, orders);
    require(out.size() == kHeaderSize, "header size");
    out.data.insert(out.data.end(), orders.begin(), orders.end());

    // Remembers where the table starts and reserves its slots. The header takes 192 bytes, so with
    // 2 orders and 3 samples this table is at 194 and the pattern table at 206.
    size_t sample_table = out.size();
    for (size_t i = 0; i < m.samples.size(); i++)
        out.u32(0);
    size_t pattern_table = out.size();
    for (size_t i = 0; i < m.patterns.size(); i++)
        out.u32(0);

    // Sample headers come first so their data offsets can be patched once known.
    std::vector<size_t> sample_headers;
    for (size_t i = 0; i < m.samples.size(); i++) {
        // Patched before the header is appended, while size() is still the header's start.
        out.put_u32(sample_table + 4 * i, out.size());
        sample_headers.push_back(out.size());
        write_sample_header(out, m.samples[i], 0);
        require(out.size() - sample_headers.back() == kSampleHeaderSize, "sample header size");
    }
    for (size_t i = 0; i < m.patterns.size(); i++) {
        out.put_u32(pattern_table + 4 * i, out.size());
        write_pattern(out, m.patterns[i]);
    }
    for (size_t i = 0; i < m.samples.size(); i++) {
        // The data offset lies 0x48 = 72 bytes into a sample header, after the fields written
        // ahead of it. Moving a field in write_sample_header means changing this number.
        out.put_u32(sample_headers[i] + 0x48, out.size());
        // The cast keeps the two's complement bits, so -2 becomes 0xFFFE and is stored as FE FF.
        for (int16_t v : m.samples[i].pcm)
            out.u16(static_cast<uint16_t>(v));
    }
    return out.data;
}

}  // namespace music
