// Modules built from valid parts, as trackers write them: instruments or samples, plain or
// compressed sample data, song messages, edit histories, every effect. The tests make the
// features one by one; the fuzzer draws random modules from the same parts.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace maker {

struct event {
    int row = 0, channel = 0;
    int note = -1;     // 0..119, 254 cut, 255 off, 246..253 fade; -1 none
    int sample = -1;   // sample or instrument number from 1 (0 is written as is); -1 none
    int volume = -1;   // volume column 0..212; -1 none
    int command = -1;  // 1 (A) .. 26 (Z); -1 none
    int value = 0;
};

struct pattern {
    int rows = 64;
    std::vector<event> events;  // in row order; one per channel and row
    bool implied = false;       // written as offset 0: an empty 64-row pattern
    bool repeat_masks = false;  // reuse a channel's mask and repeat-last bits where they fit
};

struct sample {
    std::vector<int16_t>
        pcm;  // 16-bit values; 8-bit samples keep the high byte; none: an empty slot
    bool bits16 = true;
    bool compressed = false;
    bool it215 = false;       // double-delta compression
    unsigned loop_flags = 0;  // 16 loop, 32 sustain, 64 ping-pong loop, 128 ping-pong sustain
    uint32_t loop_begin = 0, loop_end = 0, sustain_begin = 0, sustain_end = 0;
    uint32_t c5_speed = 22050;
    int volume = 64, global_volume = 64, pan = 32 | 128;
    std::array<int, 4> vibrato{};  // speed, depth, rate, waveform
};

struct envelope {
    int flags = 0;                           // 1 on, 2 loop, 4 sustain loop, (pitch) 128 filter
    std::vector<std::pair<int, int>> nodes;  // value, tick
    int loop_begin = 0, loop_end = 0, sustain_begin = 0, sustain_end = 0;
};

struct instrument {
    int nna = 0, dct = 0, dca = 0, fadeout = 256, pps = 0, ppc = 60, global_volume = 128;
    int pan = 32 | 128, random_volume = 0, random_pan = 0, filter_cutoff = 0, filter_resonance = 0;
    std::array<std::pair<int, int>, 120> keyboard;  // note, sample for each note
    envelope volume_envelope, pan_envelope, pitch_envelope;
    instrument();
};

struct module {
    int flags = 1 | 8;  // stereo, linear slides (4: instruments)
    int special = 4;    // row highlight
    int created_with = 0x0214, compatible_with = 0x0214;
    int global_volume = 128, mix_volume = 48, speed = 6, tempo = 125, separation = 128;
    std::array<int, 64> channel_pan{}, channel_volume{};
    std::string message;                               // written with special bit 0
    std::vector<std::array<uint8_t, 8>> edit_history;  // written with special bit 1
    bool midi_config = false;                          // special bit 3: the 4896-byte macro block
    std::vector<int> orders;                           // as written; add 255 yourself
    std::vector<instrument> instruments;
    std::vector<sample> samples;
    std::vector<pattern> patterns;
    module();
};

std::string write(const module &m);

// Where the parts of a module written by `write` lie, for tests that damage one.
size_t sample_header_offset(const std::string &bytes, int index);

// A small playable module in sample mode: one looped 16-bit sample, the tunes' six start
// orders each on a pattern of `rows` rows with notes on `channels` channels.
module basic(int channels = 4, int rows = 32);

// Modules of the kinds common trackers write, each named by what it holds.
std::vector<std::pair<std::string, module>> tracker_modules();

// A module the check accepts that no machine renders in real time: voices piled up in the
// library's virtual channels far above the highest note.
module piled_up_voices();

// The module the check refuses for switching a sample under the playing position: a long
// sample played fast from a note held at its sustain loop, a note-off, then the sample column
// alone (or with `instruments` the instrument column) switching to a 16-frame sample. The
// library keeps the old position in the new sample and reads past its end.
module sample_switched_under_the_position(bool instruments);

// A random module from valid parts: sizes kept small so that a case loads in milliseconds.
module random_module(std::mt19937 &random);

}  // namespace maker
