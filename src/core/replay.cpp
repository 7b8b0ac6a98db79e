// Packing held inputs into a tick's byte, and the sizes that follow from a tick count.
#include "core/replay.h"

// Packs held flags into one byte and back, and works out block counts, tick limits and shortened
// recordings from tick counts.
uint8_t pack_inputs(const int held[REPLAY_INPUT_COUNT])
{
    uint8_t byte = 0;
    for (int i = 0; i < REPLAY_INPUT_COUNT; i++)
        if (held[i])
            byte |= static_cast<uint8_t>(1u << i);
    return byte;
}

void unpack_inputs(uint8_t byte, int held[REPLAY_INPUT_COUNT])
{
    for (int i = 0; i < REPLAY_INPUT_COUNT; i++)
        held[i] = byte >> i & 1;
}

uint32_t replay_block_count(uint32_t ticks)
{
    // Adding the remainder test avoids rounding up by a sum that could wrap: 200 ticks give 2
    // blocks, 250 give 3, 0 gives 0.
    return ticks / REPLAY_TICKS_PER_BLOCK + (ticks % REPLAY_TICKS_PER_BLOCK != 0);
}

uint64_t replay_max_ticks(uint32_t logic_framerate)
{
    // Widened before the multiplication so the product cannot wrap in 32 bits.
    return static_cast<uint64_t>(REPLAY_MAX_SECONDS) * logic_framerate;
}
