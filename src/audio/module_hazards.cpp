// Patterns of events the module library mishandles, in modules the structural check passed
// (so every offset and count read here lies in the file).
#include "audio/module_hazards.h"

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

}  // namespace

const char *module_hazard(const std::string &bytes)
{
    const module_bytes m{bytes};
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
