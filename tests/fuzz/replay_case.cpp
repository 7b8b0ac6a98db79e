// Made with the game's own writer; resealed after the layout in docs/replay-format.md.
#include "replay_case.h"

#include <random>

#include "core/crc32.h"
#include "file_layout.h"
#include "replay/internal/replay_file.h"

namespace fuzz {

// Draws inputs and checkpoints from one generator seeded by the caller, and mends a damaged copy's
// checksums by walking header, blocks and trailer in file order.
std::string sample_replay(uint32_t ticks, uint32_t seed)
{
    std::mt19937 random(seed);
    replay r;
    r.header.build_id = "fuzz";
    r.header.seed = seed;
    r.header.tick_count = ticks;
    r.header.end_tick = ticks ? static_cast<int32_t>(ticks - 1) : REPLAY_NO_END_TICK;
    r.header.result = ticks ? replay_result::lost : replay_result::running;
    r.header.kills = 12;
    r.header.recorded_at = 1800000000;
    for (uint32_t t = 0; t < ticks; t++)
        r.inputs.push_back(static_cast<uint8_t>(random()));
    for (uint32_t b = 0; b < replay_block_count(ticks); b++)
        r.checkpoints.push_back(static_cast<uint64_t>(random()) << 32 | random());
    std::string bytes;
    write_replay_bytes(r, bytes);
    return bytes;
}

void reseal_replay(std::string &bytes)
{
    const auto seal = [&](size_t from, size_t crc_at) {
        // A cut file may end before this checksum; it is then skipped, not appended.
        if (crc_at + 4 <= bytes.size())
            layout::put_le(bytes, crc_at, 4, crc32(bytes.data() + from, crc_at - from));
    };
    if (bytes.size() < 136)
        return;
    seal(0, 132);
    const uint32_t ticks = layout::le(bytes, 96, 4);
    const bool inputs = layout::le(bytes, 104, 1) == 0;
    size_t at = 136;
    // 1234 ticks make twelve blocks of 8 + 100 + 4 bytes and one of 8 + 34 + 4, taking `at` from
    // 136 to 1526. A mutated tick count can be huge, so the file's size also ends the walk.
    for (uint64_t first = 0; first < ticks && at < bytes.size(); first += 100) {
        const size_t n = inputs ? (ticks - first < 100 ? ticks - first : 100) : 0;
        seal(at, at + 8 + n);
        at += 8 + n + 4;
    }
    // Must come last: it covers the checksums rewritten above.
    seal(0, at + 8);
}

}  // namespace fuzz
