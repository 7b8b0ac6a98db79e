// An Impulse Tracker module in sample mode (no instruments) and its writer:
// 16-bit signed mono samples, packed patterns, an order list ending in 255.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/it_limits.h"

namespace music {

constexpr uint8_t kNoteOff = it::NOTE_OFF;
constexpr uint8_t kNoteCut = it::NOTE_CUT;
constexpr uint8_t kOrderEnd = it::ORDER_END;
constexpr int kMaxChannels = it::CHANNELS;
constexpr int kMinRows = it::MIN_WRITTEN_ROWS;
constexpr int kMaxRows = it::MAX_ROWS;

// IT effect numbers (letters counted from A = 1).
enum ItCommand : uint8_t {
    kCmdSpeed = 1,          // Axx
    kCmdJump = 2,           // Bxx: to order xx after this row
    kCmdBreak = 3,          // Cxx
    kCmdVolSlide = 4,       // Dxy
    kCmdPortaDown = 5,      // Exx
    kCmdPortaUp = 6,        // Fxx
    kCmdTonePorta = 7,      // Gxx
    kCmdVibrato = 8,        // Hxy
    kCmdArpeggio = 10,      // Jxy
    kCmdTempo = 20,         // Txx
    kCmdGlobalVolume = 22,  // Vxx: 0..128
};

// One channel of one row. Fields that are "absent" are not written.
struct ItCell {
    int note = -1;    // 0..119 (C-5 is 60), kNoteOff, kNoteCut; -1 none
    int sample = 0;   // 1-based sample number; 0 none
    int volume = -1;  // 0..64; -1 none
    int command = 0;  // ItCommand; 0 none
    int value = 0;    // command value

    bool empty() const { return note < 0 && sample == 0 && volume < 0 && command == 0; }
};

struct ItPattern {
    int rows = 64;
    int channels = 0;
    std::vector<ItCell> cells;  // rows * channels, row-major

    ItPattern(int rows_, int channels_) : rows(rows_), channels(channels_), cells(rows_ * channels_)
    {}
    ItCell &at(int row, int channel) { return cells[row * channels + channel]; }
    const ItCell &at(int row, int channel) const { return cells[row * channels + channel]; }
};

struct ItSample {
    std::string name;
    std::vector<int16_t> pcm;
    uint32_t c5_speed = 44100;  // playback rate of note C-5
    int default_volume = 64;    // 0..64
    int global_volume = 64;     // 0..64
    bool loop = false;
    uint32_t loop_begin = 0;
    uint32_t loop_end = 0;  // index just after the loop
};

struct ItChannel {
    int pan = 32;     // 0 left .. 32 centre .. 64 right
    int volume = 64;  // 0..64
};

struct ItModule {
    std::string name;
    int global_volume = 128;          // 0..128
    int mix_volume = 48;              // 0..128
    int speed = 6;                    // ticks per row
    int tempo = 125;                  // BPM
    int separation = 128;             // stereo separation 0..128
    std::vector<ItChannel> channels;  // the rest of the 64 are disabled
    std::vector<uint8_t> orders;      // pattern numbers, 254, 255; a final 255 is added if missing
    std::vector<ItSample> samples;
    std::vector<ItPattern> patterns;
};

// The module as IT file bytes. Throws std::invalid_argument when the module
// cannot be expressed (bad row count, order naming a missing pattern, ...).
std::vector<uint8_t> it_write(const ItModule &module);

}  // namespace music
