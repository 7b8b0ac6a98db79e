// Packing held inputs into a tick's byte, and the sizes that follow from a tick count.
#include "replay/replay.h"

#include <algorithm>

uint8_t pack_inputs(const int held[REPLAY_INPUT_COUNT])
{
    uint8_t byte = 0;
    // Left (bit 0) and button A (bit 6) held together give 1 + 64 = 65.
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

int64_t replay_survived_ticks(const replay_header &h)
{
    // Ticks count from 0, so a battle that ended in tick 249 lasted 250. Widening first keeps the
    // addition from overflowing.
    return h.end_tick >= 0 ? int64_t(h.end_tick) + 1 : int64_t(h.tick_count);
}

// Each tick count is multiplied by the other's rate: 500 ticks at 100 against 300 at 50 compares
// 25000 with 30000, giving -1 (5 seconds against 6).
int compare_survived(const replay_header &a, const replay_header &b)
{
    // Seconds survived, ticks / rate, compared without division.
    const int64_t left = replay_survived_ticks(a) * int64_t(b.logic_framerate);
    const int64_t right = replay_survived_ticks(b) * int64_t(a.logic_framerate);
    return left < right ? -1 : (left > right ? 1 : 0);
}

uint32_t replay_block_count(uint32_t ticks)
{
    // 250 ticks need 3 blocks, 200 need 2 and 0 need none. Testing the remainder avoids the
    // overflow that rounding up by addition could cause near the top of the range.
    return ticks / REPLAY_TICKS_PER_BLOCK + (ticks % REPLAY_TICKS_PER_BLOCK != 0);
}

uint64_t replay_max_ticks(uint32_t logic_framerate)
{
    // Widened before multiplying, as the product passes 32 bits at rates above 49710.
    return static_cast<uint64_t>(REPLAY_MAX_SECONDS) * logic_framerate;
}

replay replay_prefix(const replay &r, uint32_t ticks)
{
    replay out;
    out.header = r.header;
    replay_header &h = out.header;
    if (ticks > h.tick_count)
        ticks = h.tick_count;
    h.tick_count = ticks;
    // With 300 ticks kept, an end in tick 299 stays and one in tick 300 is dropped, the result
    // with it. The sign test must precede the unsigned cast.
    if (h.end_tick >= 0 && static_cast<uint32_t>(h.end_tick) >= ticks) {
        h.end_tick = REPLAY_NO_END_TICK;
        h.result = replay_result::running;
    }
    if (h.taken_over_at >= 0 && static_cast<uint32_t>(h.taken_over_at) >= ticks)
        h.taken_over_at = REPLAY_NOT_TAKEN_OVER;
    h.kills = 0;
    h.outlasted = REPLAY_NOT_FALLEN;
    h.final_checksum = 0;
    // A record whose vectors are shorter than its header says gives what it has.
    if (h.pilot == replay_pilot::player)
        out.inputs.assign(r.inputs.begin(),
                          r.inputs.begin() + std::min<size_t>(ticks, r.inputs.size()));
    // Rounded down, unlike replay_block_count: 250 ticks keep 2 checkpoints, because the third was
    // taken after a later tick than the prefix holds.
    const size_t blocks = std::min<size_t>(ticks / REPLAY_TICKS_PER_BLOCK, r.checkpoints.size());
    out.checkpoints.assign(r.checkpoints.begin(), r.checkpoints.begin() + blocks);
    return out;
}
