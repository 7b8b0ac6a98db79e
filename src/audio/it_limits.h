// The Impulse Tracker module's layout and limits, shared by our module writer and the
// game's module check.
#pragma once

#include <cstddef>
#include <cstdint>

namespace it {

constexpr size_t HEADER_SIZE = 192;
constexpr size_t INSTRUMENT_HEADER_SIZE = 554;
constexpr size_t SAMPLE_HEADER_SIZE = 80;
constexpr size_t PATTERN_HEADER_SIZE = 8;

constexpr int MAX_ORDERS = 256;
constexpr int MAX_INSTRUMENTS = 99;
constexpr int MAX_SAMPLES = 99;
constexpr int MAX_PATTERNS = 200;
constexpr int CHANNELS = 64;
// Rows a pattern may have; trackers of the format write 32 to 200.
constexpr int MIN_ROWS = 1;
constexpr int MIN_WRITTEN_ROWS = 32;
constexpr int MAX_ROWS = 200;
constexpr int IMPLIED_PATTERN_ROWS = 64;  // a pattern at offset 0

constexpr int ORDER_SKIP = 254;
constexpr int ORDER_END = 255;
constexpr int NOTES = 120;      // 0..119, C-5 is 60
constexpr int NOTE_FADE = 246;  // 246..253: fade, as trackers write it
constexpr int NOTE_CUT = 254;
constexpr int NOTE_OFF = 255;
constexpr int MAX_VOLUME_COLUMN = 212;
constexpr int LAST_COMMAND = 26;  // Z

constexpr int MAX_VOLUME = 64;          // sample, channel and volume-column volume
constexpr int MAX_GLOBAL_VOLUME = 128;  // song and instrument
constexpr int MAX_PAN = 64;
constexpr int SURROUND_PAN = 100;
constexpr int PAN_DISABLED = 128;  // a channel's pan with this bit: channel off
constexpr int ENVELOPE_NODES = 25;
// An instrument's envelopes: volume, pan and pitch, each flags, node count, loop and sustain
// loop bounds, then the nodes (value, tick) of three bytes each.
constexpr size_t INSTRUMENT_PITCH_ENVELOPE = 0x1D4;
constexpr unsigned ENVELOPE_ON = 1, ENVELOPE_FILTER = 128;

// Sample flags and conversion flags.
constexpr unsigned SAMPLE_PRESENT = 1, SAMPLE_16BIT = 2, SAMPLE_STEREO = 4, SAMPLE_COMPRESSED = 8,
                   SAMPLE_LOOP = 16, SAMPLE_SUSTAIN = 32, SAMPLE_PING_PONG = 64,
                   SAMPLE_PING_PONG_SUSTAIN = 128;
constexpr unsigned CONVERT_SIGNED = 1, CONVERT_IT215 = 4;
// Compressed sample data comes in blocks of at most this many samples, each after its size.
constexpr uint32_t COMPRESSED_BLOCK_8BIT = 0x8000, COMPRESSED_BLOCK_16BIT = 0x4000;

constexpr unsigned SONG_INSTRUMENTS = 4, SONG_LINEAR_SLIDES = 8, SONG_WANTS_MACROS = 128;
constexpr unsigned SPECIAL_MESSAGE = 1, SPECIAL_EDIT_HISTORY = 2, SPECIAL_MACROS = 8;

}  // namespace it
