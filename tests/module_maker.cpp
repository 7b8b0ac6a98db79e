// Writes maker::module as IT bytes in the order trackers use: header, order list, offset
// tables, edit history, macro block, message, instruments, sample headers, patterns, data.
#include "module_maker.h"

#include <algorithm>
#include <cmath>

namespace maker {
namespace {

struct bytes {
    std::string b;
    void u8(int v) { b.push_back(static_cast<char>(v & 0xFF)); }
    void u16(uint32_t v)
    {
        u8(v & 0xFF);
        u8(v >> 8);
    }
    void u32(uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void text(const std::string &s, size_t n)
    {
        for (size_t i = 0; i < n; i++)
            u8(i < s.size() && i + 1 < n ? s[i] : 0);
    }
    void put32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            b[at + i] = static_cast<char>(v >> (8 * i));
    }
};

// Bits least significant first, as the format's sample compression reads them.
struct bit_writer {
    std::string out;
    int used = 8;
    void put(uint32_t value, int width)
    {
        for (int i = 0; i < width; i++) {
            if (used == 8) {
                out.push_back(0);
                used = 0;
            }
            if (value >> i & 1)
                out.back() = static_cast<char>(out.back() | 1 << used);
            used++;
        }
    }
};

// Every delta at the widest width, which needs no width changes: a valid stream, if not a small
// one.
std::string compress(const sample &s)
{
    const size_t block = s.bits16 ? 0x4000 : 0x8000;
    const int width = s.bits16 ? 17 : 9;
    const uint32_t mask = s.bits16 ? 0xFFFF : 0xFF;
    std::string out;
    for (size_t start = 0; start < s.pcm.size(); start += block) {
        bit_writer w;
        int previous = 0, previous_delta = 0;
        for (size_t i = start; i < std::min(s.pcm.size(), start + block); i++) {
            const int v = s.bits16 ? s.pcm[i] : s.pcm[i] >> 8;
            const int delta = v - previous;
            w.put(static_cast<uint32_t>(s.it215 ? delta - previous_delta : delta) & mask, width);
            previous = v;
            previous_delta = delta;
        }
        out.push_back(static_cast<char>(w.out.size() & 0xFF));
        out.push_back(static_cast<char>(w.out.size() >> 8));
        out += w.out;
    }
    return out;
}

std::string sample_data(const sample &s)
{
    if (s.compressed)
        return compress(s);
    bytes d;
    for (int16_t v : s.pcm) {
        if (s.bits16)
            d.u16(static_cast<uint16_t>(v));
        else
            d.u8(v >> 8);
    }
    return d.b;
}

void write_envelope(bytes &o, const envelope &e)
{
    o.u8(e.flags);
    o.u8(static_cast<int>(e.nodes.size()));
    o.u8(e.loop_begin);
    o.u8(e.loop_end);
    o.u8(e.sustain_begin);
    o.u8(e.sustain_end);
    for (size_t i = 0; i < 25; i++) {
        const auto node = i < e.nodes.size() ? e.nodes[i] : std::pair<int, int>{0, 0};
        o.u8(node.first);
        o.u16(node.second);
    }
    o.u8(0);
}

void write_instrument(bytes &o, const instrument &in)
{
    o.b += "IMPI";
    o.text("", 12);
    o.u8(0);
    o.u8(in.nna);
    o.u8(in.dct);
    o.u8(in.dca);
    o.u16(in.fadeout);
    o.u8(in.pps);
    o.u8(in.ppc);
    o.u8(in.global_volume);
    o.u8(in.pan);
    o.u8(in.random_volume);
    o.u8(in.random_pan);
    o.u16(0x0214);
    o.u8(0);  // sample count: editor only
    o.u8(0);
    o.text("instrument", 26);
    o.u8(in.filter_cutoff);
    o.u8(in.filter_resonance);
    o.u8(0);
    o.u8(0);
    o.u16(0);
    for (const auto &[note, number] : in.keyboard) {
        o.u8(note);
        o.u8(number);
    }
    write_envelope(o, in.volume_envelope);
    write_envelope(o, in.pan_envelope);
    write_envelope(o, in.pitch_envelope);
    o.text("", 4);
}

std::string packed_rows(const pattern &p)
{
    bytes o;
    int last_mask[64], last_note[64], last_sample[64], last_volume[64], last_command[64],
        last_value[64];
    std::fill(std::begin(last_mask), std::end(last_mask), -1);
    std::fill(std::begin(last_note), std::end(last_note), -1);
    std::fill(std::begin(last_sample), std::end(last_sample), -1);
    std::fill(std::begin(last_volume), std::end(last_volume), -1);
    std::fill(std::begin(last_command), std::end(last_command), -1);
    size_t next = 0;
    for (int row = 0; row < p.rows; row++) {
        for (; next < p.events.size() && p.events[next].row == row; next++) {
            const event &e = p.events[next];
            const int c = e.channel;
            const bool repeat = p.repeat_masks;
            int mask = 0;
            if (e.note >= 0)
                mask |= repeat && e.note == last_note[c] ? 16 : 1;
            if (e.sample >= 0)
                mask |= repeat && e.sample == last_sample[c] ? 32 : 2;
            if (e.volume >= 0)
                mask |= repeat && e.volume == last_volume[c] ? 64 : 4;
            if (e.command >= 0)
                mask |=
                    repeat && e.command == last_command[c] && e.value == last_value[c] ? 128 : 8;
            if (mask == 0)
                continue;
            if (repeat && mask == last_mask[c]) {
                o.u8(c + 1);
            } else {
                o.u8((c + 1) | 128);
                o.u8(mask);
            }
            last_mask[c] = mask;
            if (mask & 1)
                o.u8(last_note[c] = e.note);
            if (mask & 2)
                o.u8(last_sample[c] = e.sample);
            if (mask & 4)
                o.u8(last_volume[c] = e.volume);
            if (mask & 8) {
                o.u8(last_command[c] = e.command);
                o.u8(last_value[c] = e.value);
            }
        }
        o.u8(0);
    }
    return o.b;
}

}  // namespace

instrument::instrument()
{
    for (int n = 0; n < 120; n++)
        keyboard[n] = {n, 1};
}

module::module()
{
    for (int c = 0; c < 64; c++) {
        channel_pan[c] = c < 8 ? (c % 2 ? 48 : 16) : 32 | 128;
        channel_volume[c] = 64;
    }
}

std::string write(const module &m)
{
    bytes o;
    o.b += "IMPM";
    o.text("made by the tests", 26);
    o.u8(4);
    o.u8(16);
    o.u16(static_cast<uint32_t>(m.orders.size()));
    o.u16(static_cast<uint32_t>(m.instruments.size()));
    o.u16(static_cast<uint32_t>(m.samples.size()));
    o.u16(static_cast<uint32_t>(m.patterns.size()));
    o.u16(m.created_with);
    o.u16(m.compatible_with);
    o.u16(m.flags);
    const int special = (m.special & ~3) | (m.message.empty() ? 0 : 1) |
                        (m.edit_history.empty() ? 0 : 2) | (m.midi_config ? 8 : 0);
    o.u16(special);
    o.u8(m.global_volume);
    o.u8(m.mix_volume);
    o.u8(m.speed);
    o.u8(m.tempo);
    o.u8(m.separation);
    o.u8(0);
    o.u16(static_cast<uint32_t>(m.message.empty() ? 0 : m.message.size() + 1));
    const size_t message_offset_at = o.b.size();
    o.u32(0);
    o.u32(0);
    for (int p : m.channel_pan)
        o.u8(p);
    for (int v : m.channel_volume)
        o.u8(v);
    for (int order : m.orders)
        o.u8(order);
    const size_t tables = o.b.size();
    o.text("", 4 * (m.instruments.size() + m.samples.size() + m.patterns.size()));
    if (!m.edit_history.empty()) {
        o.u16(static_cast<uint32_t>(m.edit_history.size()));
        for (const auto &entry : m.edit_history)
            for (uint8_t v : entry)
                o.u8(v);
    }
    if (m.midi_config) {
        const char *const global[] = {"FF", "FC", "9c n v", "9c n 0", "", "", "", "", ""};
        for (const char *macro : global)
            o.text(macro, 32);
        o.text("F0F000z", 32);  // the filter cut-off macro
        o.text("", 32 * 15);
        for (int i = 0; i < 128; i++)
            o.text("F0F001" + std::to_string(i % 10), 32);
    }
    if (!m.message.empty()) {
        o.put32(message_offset_at, static_cast<uint32_t>(o.b.size()));
        std::string text = m.message;
        std::replace(text.begin(), text.end(), '\n', '\r');
        o.text(text, text.size() + 1);
    }
    size_t slot = tables;
    for (const instrument &in : m.instruments) {
        o.put32(slot, static_cast<uint32_t>(o.b.size()));
        slot += 4;
        write_instrument(o, in);
    }
    std::vector<size_t> data_offset_at;
    for (const sample &s : m.samples) {
        o.put32(slot, static_cast<uint32_t>(o.b.size()));
        slot += 4;
        o.b += "IMPS";
        o.text("", 12);
        o.u8(0);
        o.u8(s.global_volume);
        // No sound: an empty slot, as trackers write one.
        o.u8(s.pcm.empty() ? 0 : 1 | (s.bits16 ? 2 : 0) | (s.compressed ? 8 : 0) | s.loop_flags);
        o.u8(s.volume);
        o.text("sample", 26);
        o.u8(1 | (s.compressed && s.it215 ? 4 : 0));
        o.u8(s.pan);
        o.u32(static_cast<uint32_t>(s.pcm.size()));
        o.u32(s.loop_begin);
        o.u32(s.loop_end);
        o.u32(s.c5_speed);
        o.u32(s.sustain_begin);
        o.u32(s.sustain_end);
        data_offset_at.push_back(o.b.size());
        o.u32(0);
        for (int v : s.vibrato)
            o.u8(v);
    }
    for (const pattern &p : m.patterns) {
        if (p.implied) {
            slot += 4;
            continue;
        }
        o.put32(slot, static_cast<uint32_t>(o.b.size()));
        slot += 4;
        const std::string rows = packed_rows(p);
        o.u16(static_cast<uint32_t>(rows.size()));
        o.u16(p.rows);
        o.u32(0);
        o.b += rows;
    }
    for (size_t i = 0; i < m.samples.size(); i++) {
        if (m.samples[i].pcm.empty())
            continue;
        o.put32(data_offset_at[i], static_cast<uint32_t>(o.b.size()));
        o.b += sample_data(m.samples[i]);
    }
    return o.b;
}

size_t sample_header_offset(const std::string &bytes, int index)
{
    const auto u16 = [&](size_t at) {
        return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                           << 8;
    };
    const size_t at = 192 + u16(0x20) + 4 * (u16(0x22) + index);
    return u16(at) | static_cast<size_t>(u16(at + 2)) << 16;
}

module basic(int channels, int rows)
{
    module m;
    sample s;
    for (int i = 0; i < 256; i++)
        s.pcm.push_back(static_cast<int16_t>(12000 * std::sin(i * 2 * M_PI / 64)));
    s.loop_flags = 16;
    s.loop_begin = 0;
    s.loop_end = 256;
    s.c5_speed = 64 * 262;  // one period per 64 samples: C-5 sounds as middle C
    m.samples.push_back(s);
    for (int c = 0; c < 64; c++)
        m.channel_pan[c] = c < channels ? 32 : 32 | 128;
    for (int p = 0; p < 11; p++) {
        pattern pat;
        pat.rows = rows;
        for (int row = 0; row < rows; row += 4)
            for (int c = 0; c < channels; c++)
                pat.events.push_back({row, c, 48 + (row / 4 + c * 4 + p) % 24, 1, 40, -1, 0});
        m.patterns.push_back(pat);
        m.orders.push_back(p);
    }
    m.orders.push_back(255);
    return m;
}

}  // namespace maker

namespace maker {

std::vector<std::pair<std::string, module>> tracker_modules()
{
    std::vector<std::pair<std::string, module>> kinds;

    // Instruments with envelopes over compressed 16-bit samples, a song message, an edit
    // history and the MIDI macros, the unused channels off at pan 255.
    module a = basic(4, 64);
    a.flags = 1 | 4 | 8 | 128;
    a.compatible_with = 0x0215;
    a.samples[0].compressed = true;
    a.samples[0].it215 = true;
    a.samples.push_back(a.samples[0]);
    a.samples[1].it215 = false;
    a.samples[1].loop_flags = 32 | 128;
    a.samples[1].sustain_begin = 0;
    a.samples[1].sustain_end = 128;
    for (int i = 0; i < 2; i++) {
        instrument in;
        for (int n = 0; n < 120; n++)
            in.keyboard[n] = {n, n < 60 ? 1 : 2};
        in.volume_envelope = {1 | 4, {{64, 0}, {48, 10}, {32, 40}, {0, 80}}, 0, 0, 1, 1};
        in.pan_envelope = {1, {{-16, 0}, {16, 40}}, 0, 0, 0, 0};
        in.nna = i + 1;
        in.fadeout = 128;
        a.instruments.push_back(in);
    }
    for (int c = 4; c < 64; c++)
        a.channel_pan[c] = 255;
    a.message = "Played by the tests.\nTwo lines.";
    a.edit_history = {{{0x21, 0x5A, 0x8C, 0x3E, 0x10, 0x00, 0x00, 0x00}}};
    a.midi_config = true;
    for (pattern &p : a.patterns)
        for (event &e : p.events)
            e.sample = 1 + e.channel % 2;
    kinds.push_back({"instruments, compressed samples, message, history, macros", a});

    // Compressed 8-bit samples, three orders, the S, M, Q and O effects.
    module b = basic(4, 32);
    b.samples[0].bits16 = false;
    b.samples[0].compressed = true;
    b.orders = {0, 1, 255};
    b.patterns.resize(2);
    const int effects[][2] = {{19, 0x80}, {13, 0x30}, {17, 0x04},
                              {15, 0x01}, {19, 0x31}, {13, 0x40}};
    for (size_t i = 0; i < b.patterns[0].events.size(); i++) {
        event &e = b.patterns[0].events[i];
        e.command = effects[i % 6][0];
        e.value = effects[i % 6][1];
    }
    kinds.push_back({"compressed 8-bit samples, three orders, S M Q O effects", b});

    // Plain samples, an empty pattern at offset 0, surround, the volume column's effects
    // and an empty sample slot.
    module c = basic(4, 64);
    c.patterns[2].implied = true;
    c.channel_pan[1] = 100;
    c.samples.push_back(sample{});
    c.samples.back().pcm.clear();
    for (pattern &p : c.patterns)
        for (size_t i = 0; i < p.events.size(); i++)
            p.events[i].volume = std::vector<int>{40, 70, 90, 150, 200, 210}[i % 6];
    kinds.push_back({"empty pattern, surround, volume column effects, empty sample slot", c});
    return kinds;
}

// The geometry as the hostile round found it; the generator draws it too.
module sample_switched_under_the_position(bool instruments)
{
    module m = basic(1, 32);
    m.speed = 1;
    m.tempo = 90;
    sample &held = m.samples[0];
    held.pcm.assign(128304, 0);
    for (size_t i = 0; i < held.pcm.size(); i++)
        held.pcm[i] = static_cast<int16_t>(((i / 16) % 2) ? 9000 : -9000);
    held.loop_flags = 16 | 32 | 64;  // ping-pong loop over the last two frames, sustain loop
    held.loop_begin = 128302;
    held.loop_end = 128304;
    held.sustain_begin = 29692;
    held.sustain_end = 29693;
    held.c5_speed = 81067;
    sample tiny;
    tiny.pcm.assign(16, 4000);
    m.samples.push_back(tiny);
    if (instruments) {
        m.flags |= 4;
        instrument to_held, to_tiny;
        for (int n = 0; n < 120; n++) {
            to_held.keyboard[n] = {n, 1};
            to_tiny.keyboard[n] = {n, 2};
        }
        m.instruments = {to_held, to_tiny};
    }
    for (pattern &p : m.patterns) {
        p.events = {
            {0, 0, 119, 1, -1, -1, 0}, {1, 0, 255, -1, -1, -1, 0}, {2, 0, -1, 2, -1, -1, 0}};
    }
    return m;
}

// Voices that pile up faster than any machine can mix them. Every row, on all 64 channels,
// starts the highest note of an instrument whose one sample loops over a single sample point
// at the fastest sample rate the check allows, with its pitch envelope held at the top. The
// note it replaces plays on in a virtual channel (new-note action "continue") after two ticks
// of the steepest pitch slide, so the library's 192 virtual channels fill within a few rows
// with notes far above the highest one, each stepping round its loop hundreds of times for
// every frame of sound. It takes about 42 s of processor time per second of sound on our 2-core
// build machine (kestrawn_fuzz --render-speed piled-up 1).
module piled_up_voices()
{
    constexpr int PITCH_SLIDE_UP = 6, STEEPEST_SLIDE = 0xDF;  // F DF: 0xE0 and up are fine slides
    module m = basic(64, 32);
    m.flags |= 4;  // instrument mode
    m.speed = 3;
    m.tempo = 255;
    sample &s = m.samples[0];
    s.pcm = {20000, -20000};
    s.loop_begin = 0;
    s.loop_end = 1;
    s.c5_speed = 192000;
    instrument in;
    in.nna = 1;  // continue
    in.fadeout = 0;
    in.pitch_envelope = {1, {{32, 0}, {32, 100}}, 0, 0, 0, 0};
    m.instruments.push_back(in);
    for (pattern &p : m.patterns) {
        p.events.clear();
        for (int row = 0; row < p.rows; row++)
            for (int c = 0; c < 64; c++)
                p.events.push_back({row, c, 119, 1, -1, PITCH_SLIDE_UP, STEEPEST_SLIDE});
        p.repeat_masks = true;
    }
    return m;
}

}  // namespace maker
