// Patterns of events the module library mishandles, in modules the structural check passed
// (so every offset and count read here lies in the file).
#include "audio/module_hazards.h"

#include <algorithm>
#include <cstdint>

#include "audio/it_limits.h"
#include "audio/module_bytes.h"

namespace {

using namespace it;

// A note slid down with linear slides stops only once it is far below its sample's rate; a
// pitch envelope then takes it lower still, and under a slow sample the library's step
// through the sample reaches zero and it divides by it (SIGFPE). Measured: samples up to
// 1450 Hz crash with the envelope at its lowest and the deepest auto-vibrato; this leaves
// a margin of five semitones.
constexpr uint32_t MIN_C5_SPEED_UNDER_FALLING_PITCH = 2000;

// The instrument's pitch envelope is on (not a filter envelope) and has a node below zero.
bool pitch_falls(const module_bytes &m, size_t instrument)
{
    const size_t envelope = instrument + INSTRUMENT_PITCH_ENVELOPE;
    const unsigned flags = m.u8(envelope);
    if (!(flags & ENVELOPE_ON) || (flags & ENVELOPE_FILTER))
        return false;
    const int nodes = static_cast<int>(m.u8(envelope + 1));
    for (int i = 0; i < nodes; i++)
        if (static_cast<signed char>(m.u8(envelope + 6 + 3 * i)) < 0)
            return true;
    return false;
}

// Some note of the instrument plays a sample slower than the library can take under the
// envelope.
bool plays_a_slow_sample(const module_bytes &m, size_t instrument, size_t sample_table, int samples)
{
    for (int note = 0; note < NOTES; note++) {
        const int number = static_cast<int>(m.u8(instrument + 0x41 + 2 * note));
        if (number < 1 || number > samples)
            continue;
        const size_t sample = m.u32(sample_table + 4 * (number - 1));
        if ((m.u8(sample + 0x12) & SAMPLE_PRESENT) &&
            m.u32(sample + 0x3C) < MIN_C5_SPEED_UNDER_FALLING_PITCH)
            return true;
    }
    return false;
}

// A sample changed under a playing note without a new note (the instrument column alone, with a
// note-off, cut or fade, or under a tone portamento, which keeps the note going) leaves the
// library's play position where it was, in the new sample: when the position can lie past the
// new sample's end, the library reads past it (freed or foreign memory; seen to die of
// SIGSEGV). The position is bounded by the length of the sample last started on the channel,
// followed row by row through each pattern; at a pattern's start (reached from any order or
// jump) by the longest sample a note of that channel starts anywhere.
struct module_parts {
    const module_bytes &m;
    bool instrument_mode;
    int instruments, samples;
    size_t instrument_table, sample_table, pattern_table;
    int patterns;

    // Frames of sample `number` (from 1); 0 for an empty slot or none.
    uint32_t sample_length(int number) const
    {
        if (number < 1 || number > samples)
            return 0;
        const size_t sample = m.u32(sample_table + 4 * size_t(number - 1));
        return (m.u8(sample + 0x12) & SAMPLE_PRESENT) ? m.u32(sample + 0x30) : 0;
    }
    // The sample that instrument or sample column value `number` gives for `note`.
    int sample_of(int number, int note) const
    {
        if (!instrument_mode)
            return number;
        if (number < 1 || number > instruments)
            return 0;
        return static_cast<int>(
            m.u8(m.u32(instrument_table + 4 * size_t(number - 1)) + 0x41 + 2 * note));
    }
    // The shortest (present) sample column value `number` can give for any note.
    uint32_t shortest_of(int number) const
    {
        uint32_t shortest = UINT32_MAX;
        for (int note = 0; note < (instrument_mode ? NOTES : 1); note++) {
            const uint32_t length = sample_length(sample_of(number, note));
            if (length > 0 && length < shortest)
                shortest = length;
        }
        return shortest;
    }
};

struct channel_event {
    int channel;
    int note;         // -1 none
    int number;       // instrument or sample column; 0 none
    bool portamento;  // a tone portamento in the effect or the volume column
};

// Calls `use` for every event of every pattern, the repeat-last bits resolved as the library
// does within one pattern; `pattern_start` before each pattern.
template <typename Use, typename Start>
void each_event(const module_parts &p, Use use, Start pattern_start)
{
    constexpr unsigned TONE_PORTAMENTO = 7, TONE_PORTAMENTO_VOLUME = 12;
    constexpr unsigned VOLUME_PORTAMENTO_FIRST = 193, VOLUME_PORTAMENTO_LAST = 202;
    const module_bytes &m = p.m;
    for (int i = 0; i < p.patterns; i++) {
        const size_t offset = m.u32(p.pattern_table + 4 * size_t(i));
        if (offset == 0)
            continue;
        pattern_start();
        unsigned masks[CHANNELS] = {}, notes[CHANNELS] = {}, numbers[CHANNELS] = {},
                 volumes[CHANNELS] = {}, commands[CHANNELS] = {};
        size_t at = offset + PATTERN_HEADER_SIZE;
        const size_t end = at + m.u16(offset);
        while (at < end) {
            const unsigned what = m.u8(at++);
            if (what == 0)
                continue;
            const unsigned c = ((what & 127) - 1) % CHANNELS;
            if (what & 128)
                masks[c] = m.u8(at++);
            const unsigned mask = masks[c];
            if (mask & 1)
                notes[c] = m.u8(at++);
            if (mask & 2)
                numbers[c] = m.u8(at++);
            if (mask & 4)
                volumes[c] = m.u8(at++);
            if (mask & 8) {
                commands[c] = m.u8(at++);
                at++;
            }
            const bool volume_porta = (mask & (4 | 64)) && volumes[c] >= VOLUME_PORTAMENTO_FIRST &&
                                      volumes[c] <= VOLUME_PORTAMENTO_LAST;
            const bool command_porta =
                (mask & (8 | 128)) &&
                (commands[c] == TONE_PORTAMENTO || commands[c] == TONE_PORTAMENTO_VOLUME);
            use(channel_event{static_cast<int>(c),
                              (mask & (1 | 16)) ? static_cast<int>(notes[c]) : -1,
                              (mask & (2 | 32)) ? static_cast<int>(numbers[c]) : 0,
                              volume_porta || command_porta});
        }
    }
}

// What a channel is known to play, followed through one pattern's rows; at a pattern's start
// (reached from any order, or a jump) only what the channel may play anywhere is known.
struct channel_state {
    uint32_t position_bound;  // the play position lies below this many frames
    int note;                 // the last note, -1 unknown
    int number;               // the last instrument or sample column, 0 unknown
};

bool switches_sample_under_the_position(const module_bytes &m)
{
    const int orders = static_cast<int>(m.u16(0x20));
    module_parts p{m,
                   (m.u16(0x2C) & SONG_INSTRUMENTS) != 0,
                   static_cast<int>(m.u16(0x22)),
                   static_cast<int>(m.u16(0x24)),
                   0,
                   0,
                   0,
                   static_cast<int>(m.u16(0x26))};
    p.instrument_table = HEADER_SIZE + orders;
    p.sample_table = p.instrument_table + 4 * size_t(p.instruments);
    p.pattern_table = p.sample_table + 4 * size_t(p.samples);

    uint32_t longest_anywhere = 0;
    for (int s = 1; s <= p.samples; s++)
        if (p.sample_length(s) > longest_anywhere)
            longest_anywhere = p.sample_length(s);
    // The longest sample a note of each channel can start anywhere; a note without a column
    // number plays the channel's last one, which may be any.
    uint32_t may_play[CHANNELS] = {};
    each_event(
        p,
        [&](const channel_event &e) {
            if (e.note < 0 || e.note >= NOTES)
                return;
            const uint32_t length =
                e.number > 0 ? p.sample_length(p.sample_of(e.number, e.note)) : longest_anywhere;
            if (length > may_play[e.channel])
                may_play[e.channel] = length;
        },
        [] {});

    channel_state state[CHANNELS];
    bool found = false;
    each_event(
        p,
        [&](const channel_event &e) {
            channel_state &c = state[e.channel];
            const bool real_note = e.note >= 0 && e.note < NOTES;
            if (real_note && !e.portamento) {
                const int number = e.number > 0 ? e.number : c.number;
                c.position_bound =
                    number > 0 ? p.sample_length(p.sample_of(number, e.note)) : may_play[e.channel];
                c.note = e.note;
                c.number = number;
                return;
            }
            if (real_note)
                c.note = e.note;  // a portamento's target: the note the sample is looked up by
            if (e.number == 0 || found)
                return;
            const uint32_t shortest = c.note >= 0 ? p.sample_length(p.sample_of(e.number, c.note))
                                                  : p.shortest_of(e.number);
            if (shortest == 0)
                return;  // no sample for that note: nothing is switched
            found = shortest < c.position_bound;
            // The position goes on in the new sample, up to its end.
            c.position_bound = 0;
            for (int note = 0; note < NOTES; note++)
                if (c.note < 0 || note == c.note)
                    c.position_bound =
                        std::max(c.position_bound, p.sample_length(p.sample_of(e.number, note)));
            c.number = e.number;
        },
        [&] {
            for (int ch = 0; ch < CHANNELS; ch++)
                state[ch] = {may_play[ch], -1, 0};
        });
    return found;
}

}  // namespace

const char *module_hazard(const std::string &bytes)
{
    const module_bytes m{bytes};
    if (switches_sample_under_the_position(m))
        return "a sample switched to a shorter one under a playing note, without a new note";
    const unsigned song_flags = m.u16(0x2C);
    if (!(song_flags & SONG_INSTRUMENTS) || !(song_flags & SONG_LINEAR_SLIDES))
        return nullptr;
    const int orders = static_cast<int>(m.u16(0x20));
    const int instruments = static_cast<int>(m.u16(0x22));
    const int samples = static_cast<int>(m.u16(0x24));
    const size_t instrument_table = HEADER_SIZE + orders;
    const size_t sample_table = instrument_table + 4 * size_t(instruments);
    for (int i = 0; i < instruments; i++) {
        const size_t instrument = m.u32(instrument_table + 4 * i);
        if (pitch_falls(m, instrument) && plays_a_slow_sample(m, instrument, sample_table, samples))
            return "a sample slower than 2000 Hz under a falling pitch envelope";
    }
    return nullptr;
}
