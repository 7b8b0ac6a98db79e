// Random modules from valid parts: every field drawn from what the format allows, with
// the edges (tiny loops, the highest notes, ping-pong sustain loops, note-offs followed by
// sample changes, a long sample switched to a short one under its playing position) drawn
// often, since that is where a player of the format goes wrong.
#include "module_maker.h"

#include <algorithm>

namespace maker {
namespace {

// The remainder picks one of high - low + 1 values, so both ends can come up: -32..32 gives a
// remainder of 0..64, moved down by 32. high must not be below low; one less would divide by 0.
int pick(std::mt19937 &random, int low, int high)  // inclusive
{
    return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
}

bool chance(std::mt19937 &random, int percent)
{
    return pick(random, 0, 99) < percent;
}

// Needs a length of at least 1. begin stays below length and end, which is exclusive, lies in
// begin + 1..length, so the loop is never empty nor past the sample. In a sample of 4, begin 3
// always gives end 4.
void random_loop(std::mt19937 &random, uint32_t length, uint32_t &begin, uint32_t &end)
{
    begin = static_cast<uint32_t>(pick(random, 0, static_cast<int>(length) - 1));
    end = chance(random, 30) ? begin + 1
                             : static_cast<uint32_t>(pick(random, static_cast<int>(begin) + 1,
                                                          static_cast<int>(length)));
}

sample random_sample(std::mt19937 &random)
{
    sample s;
    // One sample in five has 1 to 4 points. The length is never 0, which random_loop relies on and
    // which `write` would turn into an empty slot.
    const int length = chance(random, 20) ? pick(random, 1, 4) : pick(random, 5, 3000);
    const int kind = pick(random, 0, 2);  // noise, square, silence
    // The square holds each level for 8 points, so a sample of 8 or fewer is a constant -20000.
    for (int i = 0; i < length; i++)
        s.pcm.push_back(static_cast<int16_t>(kind == 0 ? static_cast<int>(random() % 65536) - 32768
                                             : kind == 1 ? ((i / 8) % 2 ? 20000 : -20000)
                                                         : 0));
    s.bits16 = chance(random, 50);
    s.compressed = chance(random, 25);
    // Drawn for plain samples too, where `write` ignores it.
    s.it215 = chance(random, 50);
    if (chance(random, 50)) {
        s.loop_flags |= 16 | (chance(random, 40) ? 64 : 0);
        random_loop(random, length, s.loop_begin, s.loop_end);
    }
    if (chance(random, 40)) {
        // Drawn apart from the main loop, so the two may overlap, nest or lie in either order.
        s.loop_flags |= 32 | (chance(random, 40) ? 128 : 0);
        random_loop(random, length, s.sustain_begin, s.sustain_end);
    }
    const uint32_t speeds[] = {1000, 8363, 22050, 44100, 96000, 192000};
    s.c5_speed = chance(random, 50) ? speeds[pick(random, 0, 5)]
                                    : static_cast<uint32_t>(pick(random, 1000, 192000));
    s.volume = pick(random, 0, 64);
    s.global_volume = pick(random, 0, 64);
    s.pan = pick(random, 0, 64) | (chance(random, 50) ? 128 : 0);
    if (chance(random, 30))
        s.vibrato = {pick(random, 0, 64), pick(random, 0, 64), pick(random, 0, 255),
                     pick(random, 0, 3)};
    return s;
}

envelope random_envelope(std::mt19937 &random, int low, int high)
{
    envelope e;
    // Leaves flags at 0 and no nodes; write_envelope still fills its 25 slots with zeros.
    if (chance(random, 40))
        return e;
    // 25 is the number of slots write_envelope has; further nodes would be counted but not
    // written.
    const int nodes = pick(random, 1, 25);
    int tick = 0;
    for (int i = 0; i < nodes; i++) {
        // A negative value is kept as its two's complement byte: -32 becomes 224.
        e.nodes.push_back({pick(random, low, high) & 0xFF, tick});
        // Ticks never go back, but one step in five is 0, which puts two nodes on the same tick.
        tick += chance(random, 20) ? 0 : pick(random, 1, 60);
    }
    e.flags = pick(random, 0, 7) | (chance(random, 10) ? 128 : 0);
    // Both loops are node indexes with begin <= end < nodes.
    e.loop_begin = pick(random, 0, nodes - 1);
    e.loop_end = pick(random, e.loop_begin, nodes - 1);
    e.sustain_begin = pick(random, 0, nodes - 1);
    e.sustain_end = pick(random, e.sustain_begin, nodes - 1);
    return e;
}

instrument random_instrument(std::mt19937 &random, int samples)
{
    instrument in;
    // About half the keys share this number and the rest are scattered. 0 is drawn as well, and
    // names no sample, since they count from 1.
    const int fixed = pick(random, 0, samples);
    for (int n = 0; n < 120; n++)
        in.keyboard[n] = {chance(random, 80) ? n : pick(random, 0, 119),
                          chance(random, 50) ? fixed : pick(random, 0, samples)};
    in.nna = pick(random, 0, 3);
    in.dct = pick(random, 0, 3);
    in.dca = pick(random, 0, 2);
    in.fadeout = pick(random, 0, 1024);
    in.pps = pick(random, -32, 32) & 0xFF;
    in.ppc = pick(random, 0, 119);
    in.global_volume = pick(random, 0, 128);
    in.pan = pick(random, 0, 64) | (chance(random, 50) ? 128 : 0);
    in.random_volume = pick(random, 0, 100);
    in.random_pan = pick(random, 0, 64);
    in.filter_cutoff = chance(random, 20) ? pick(random, 0, 255) : 0;
    in.filter_resonance = chance(random, 20) ? pick(random, 0, 255) : 0;
    in.volume_envelope = random_envelope(random, 0, 64);
    in.pan_envelope = random_envelope(random, -32, 32);
    in.pitch_envelope = random_envelope(random, -32, 32);
    return in;
}

// Each test sees only what the one before let through: 10% cuts and offs, then 3% of the other
// 90%, then 15% of what is left from the ten highest notes.
int random_note(std::mt19937 &random)
{
    if (chance(random, 10))
        return pick(random, 0, 1) ? 255 : 254;
    if (chance(random, 3))
        return pick(random, 246, 253);
    return chance(random, 15) ? pick(random, 110, 119) : pick(random, 0, 119);
}

// numbers is the highest sample or instrument number an event may name, at least 1. Events must
// come out in row order, because packed_rows walks them with a single cursor.
pattern random_pattern(std::mt19937 &random, int channels, int numbers)
{
    pattern p;
    p.rows = chance(random, 10) ? pick(random, 1, 200) : pick(random, 32, 64);
    // `write` then stores no rows at all, so the events drawn below are dropped.
    p.implied = chance(random, 5);
    p.repeat_masks = chance(random, 50);
    const int density = pick(random, 5, 60);
    for (int row = 0; row < p.rows; row++)
        for (int c = 0; c < channels; c++) {
            if (!chance(random, density))
                continue;
            // The fields are drawn independently, so a note may lack a sample and the reverse. If
            // none is drawn, packed_rows skips the event.
            event e;
            e.row = row;
            e.channel = c;
            if (chance(random, 60))
                e.note = random_note(random);
            if (chance(random, 50))
                e.sample = chance(random, 3) ? 0 : pick(random, 1, numbers);
            if (chance(random, 30))
                e.volume = pick(random, 0, 212);
            if (chance(random, 40)) {
                e.command = pick(random, 1, 26);
                e.value = pick(random, 0, 255);
            }
            p.events.push_back(e);
        }
    return p;
}

// A note of a long sample played fast and held at a one-frame sustain loop, a note-off on the
// next row, and on the row after the instrument column alone switching to a short sample (or
// a tone portamento keeping the note): the position the long one reached stays in the short
// one. The library's read past the short sample's end shows only at a few exact geometries:
// most draws take the one found (128,304 frames, sustain at 29,692, 81,067 Hz, note 119, speed 1,
// tempo 90), the rest vary it.
void add_sample_switch_under_the_position(std::mt19937 &random, module &m)
{
    const bool exact = chance(random, 75);
    sample held;
    const int length = exact ? 128304 : pick(random, 60000, 130000);
    held.pcm.resize(static_cast<size_t>(length));
    for (int i = 0; i < length; i++)
        held.pcm[i] = static_cast<int16_t>((i / 16) % 2 ? 9000 : -9000);
    held.bits16 = chance(random, 80);
    held.loop_flags = 16 | 32 | (exact || chance(random, 70) ? 64 : 0);
    held.loop_end = static_cast<uint32_t>(length);
    held.loop_begin = held.loop_end - (exact ? 2 : static_cast<uint32_t>(pick(random, 1, 4)));
    held.sustain_begin =
        exact ? 29692 : static_cast<uint32_t>(pick(random, length / 8, length / 3));
    held.sustain_end = held.sustain_begin + 1;
    held.c5_speed = exact ? 81067 : static_cast<uint32_t>(pick(random, 40000, 96000));
    sample tiny;
    tiny.pcm.assign(static_cast<size_t>(pick(random, 1, 64)), 4000);
    tiny.bits16 = chance(random, 80);
    m.samples.push_back(held);
    m.samples.push_back(tiny);
    const int held_number = static_cast<int>(m.samples.size()) - 1;
    int number_of_held = held_number, number_of_tiny = held_number + 1;
    if (m.flags & 4) {
        instrument to_held, to_tiny;
        for (int n = 0; n < 120; n++) {
            to_held.keyboard[n] = {n, held_number};
            to_tiny.keyboard[n] = {n, held_number + 1};
        }
        m.instruments.push_back(to_held);
        m.instruments.push_back(to_tiny);
        number_of_held = static_cast<int>(m.instruments.size()) - 1;
        number_of_tiny = number_of_held + 1;
    }
    m.speed = exact ? 1 : pick(random, 1, 2);
    m.tempo = exact ? 90 : pick(random, 80, 125);
    const int channel = 0;
    for (pattern &p : m.patterns) {
        if (p.implied || p.rows < 3)
            continue;
        const int row = pick(random, 0, p.rows - 3);
        std::vector<event> kept;
        for (const event &e : p.events)
            if (e.channel != channel || e.row < row || e.row > row + 2)
                kept.push_back(e);
        const bool portamento = !exact && chance(random, 25);
        kept.push_back(
            {row, channel, exact ? 119 : pick(random, 110, 119), number_of_held, -1, -1, 0});
        kept.push_back({row + 1, channel, 255, -1, -1, -1, 0});
        kept.push_back({row + 2, channel, portamento ? pick(random, 100, 119) : -1, number_of_tiny,
                        -1, portamento ? 7 : -1, portamento ? 0xFF : 0});
        std::stable_sort(kept.begin(), kept.end(),
                         [](const event &a, const event &b) { return a.row < b.row; });
        p.events = kept;
    }
}

}  // namespace

module random_module(std::mt19937 &random)
{
    module m;
    const bool instruments = chance(random, 40);
    m.flags = pick(random, 0, 255) & ~4;
    if (instruments)
        m.flags |= 4;
    m.special = pick(random, 0, 15) & ~11;
    m.created_with = chance(random, 50) ? 0x0214 : pick(random, 0x0100, 0x0217);
    m.compatible_with = chance(random, 70) ? 0x0214 : pick(random, 0x0100, 0x0217);
    m.global_volume = pick(random, 0, 128);
    m.mix_volume = pick(random, 0, 128);
    m.speed = pick(random, 1, 255);
    m.tempo = pick(random, 32, 255);
    m.separation = pick(random, 0, 128);
    const int channels = chance(random, 10) ? 64 : pick(random, 1, 8);
    for (int c = 0; c < 64; c++) {
        const int kinds[] = {pick(random, 0, 64), 100, 255, 128 | pick(random, 0, 64)};
        m.channel_pan[c] = chance(random, 80) ? pick(random, 0, 64) : kinds[pick(random, 0, 3)];
        m.channel_volume[c] = pick(random, 0, 64);
    }
    if (chance(random, 30))
        m.message = "A song\nmade of parts";
    if (chance(random, 30))
        m.edit_history.resize(pick(random, 1, 4), {1, 2, 3, 4, 5, 6, 7, 8});
    m.midi_config = chance(random, 15);
    // Trackers write the macros after an edit history and say so in both flag words.
    m.flags = m.midi_config ? m.flags | 128 : m.flags & ~128;
    if (m.midi_config && (m.edit_history.empty() || chance(random, 90)))
        m.edit_history.resize(1, {1, 2, 3, 4, 5, 6, 7, 8});
    if (instruments && chance(random, 90))
        m.compatible_with = pick(random, 0x0200, 0x0217);
    const int samples = pick(random, 1, 6);
    for (int i = 0; i < samples; i++)
        m.samples.push_back(random_sample(random));
    if (instruments) {
        const int n = pick(random, 1, 4);
        for (int i = 0; i < n; i++)
            m.instruments.push_back(random_instrument(random, samples));
    }
    const int numbers = instruments ? static_cast<int>(m.instruments.size()) : samples;
    const int patterns = pick(random, 1, 6);
    for (int i = 0; i < patterns; i++)
        m.patterns.push_back(random_pattern(random, channels, numbers));
    const int orders = pick(random, 1, 16);
    for (int i = 0; i < orders; i++)
        m.orders.push_back(chance(random, 85) ? pick(random, 0, patterns - 1)
                                              : (chance(random, 50) ? 254 : 255));
    if (chance(random, 80))
        m.orders.push_back(255);
    // Drawn from a stream of its own, so that the modules drawn before it was added stay as
    // they were.
    std::mt19937 side = random;
    side.discard(97);
    if (chance(side, 15))
        add_sample_switch_under_the_position(side, m);
    return m;
}

}  // namespace maker
