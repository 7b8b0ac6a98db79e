// The replay file: its bytes where the format puts them, records that come back whole, and
// damaged or hostile files refused with the right status and a message, never half read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include <sys/stat.h>

#include "core/crc32.h"
#include "file_layout.h"
#include "file_size_limit.h"
#include "fuzz/run_case.h"
#include "replay/internal/replay_file.h"
#include "replay/internal/replay_identity.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Sizes worked out from the layout: a 136-byte header (140 for a battle taken over, 148 for
// one of other than 64 opponents or one the player fell in), 8 + 4 bytes per block around its
// inputs, a 12-byte trailer.
uint64_t expected_size(uint64_t ticks, bool inputs, bool taken_over = false, bool opponents = false)
{
    // The format 3 header wins over the take-over size, because it holds the take-over tick as
    // well. The rounding up gives a short last block its full 12 bytes of overhead: 150 ticks with
    // inputs make 136 + 2 * 12 + 150 + 12 = 322 bytes, and 0 ticks have no block at all.
    return (opponents    ? 148
            : taken_over ? 140
                         : 136) +
           (ticks + 99) / 100 * 12 + (inputs ? ticks : 0) + 12;
}

// Builds a record that keeps the writer's rules: one input per tick only when the player steers,
// one checkpoint per 100 ticks begun, and an end tick on the last tick, or -1 with a running
// result when there are no ticks. The same arguments give the same record, so tests can build it
// again instead of keeping a copy.
replay sample(uint32_t ticks, replay_pilot pilot = replay_pilot::player, uint32_t seed = 1)
{
    std::mt19937 random(seed);
    replay r;
    r.header.build_id = "gcc 12.2.0 x86_64 allegro 4.4.3 dumb 0.9.3";
    r.header.data_hash = 0x0123456789ABCDEFull;
    // The default seed of 1 makes this 0xC0FFEE01, the number the hostile header test looks for;
    // change both together.
    r.header.seed = 0xC0FFEE00u + seed;
    r.header.pilot = pilot;
    r.header.logic_framerate = 100;
    r.header.tick_count = ticks;
    r.header.end_tick = ticks ? static_cast<int32_t>(ticks - 1) : -1;
    r.header.result = ticks ? replay_result::lost : replay_result::running;
    r.header.kills = 17;
    r.header.recorded_at = 1800000000;
    r.header.final_checksum = static_cast<uint64_t>(random()) << 32 | random();
    // Inputs stay empty when the opponents steer, since the writer refuses a record that has them.
    if (pilot == replay_pilot::player)
        for (uint32_t t = 0; t < ticks; t++)
            r.inputs.push_back(static_cast<uint8_t>(random()));
    for (uint32_t b = 0; b < (ticks + 99) / 100; b++)
        r.checkpoints.push_back(static_cast<uint64_t>(random()) << 32 | random());
    return r;
}

// EXPECT is used because gtest's ASSERT macros return without a value and so only fit void
// functions. If the writer refuses the record the test fails here, but still goes on with the
// bytes it got.
std::string bytes_of(const replay &r)
{
    std::string bytes;
    EXPECT_TRUE(write_replay_bytes(r, bytes));
    return bytes;
}

// Compares field by field, so that a failure names the field. A field added to the header must be
// added here too, or the round trip tests would not notice that it gets lost.
void expect_same(const replay &a, const replay &b)
{
    EXPECT_EQ(a.header.rules_version, b.header.rules_version);
    EXPECT_EQ(a.header.build_id, b.header.build_id);
    EXPECT_EQ(a.header.data_hash, b.header.data_hash);
    EXPECT_EQ(a.header.seed, b.header.seed);
    EXPECT_EQ(a.header.pilot, b.header.pilot);
    EXPECT_EQ(a.header.logic_framerate, b.header.logic_framerate);
    EXPECT_EQ(a.header.tick_count, b.header.tick_count);
    EXPECT_EQ(a.header.end_tick, b.header.end_tick);
    EXPECT_EQ(a.header.result, b.header.result);
    EXPECT_EQ(a.header.kills, b.header.kills);
    EXPECT_EQ(a.header.recorded_at, b.header.recorded_at);
    EXPECT_EQ(a.header.final_checksum, b.header.final_checksum);
    EXPECT_EQ(a.header.game_speed, b.header.game_speed);
    EXPECT_EQ(a.header.taken_over_at, b.header.taken_over_at);
    EXPECT_EQ(a.header.opponents, b.header.opponents);
    EXPECT_EQ(a.header.outlasted, b.header.outlasted);
    EXPECT_EQ(a.inputs, b.inputs);
    EXPECT_EQ(a.checkpoints, b.checkpoints);
}

// A header field set to `value` with the header's CRC made to fit again: the file is then
// refused for the value itself. The CRC ends a header of `header_size` bytes.
std::string with_field(std::string bytes, size_t at, int size, uint32_t value,
                       size_t header_size = 136)
{
    // The field has to be written before the CRC is worked out, since the CRC covers all header
    // bytes before its own four. The bytes come in by value, so the caller's good file stays as it
    // was and calls can be nested to change two fields.
    layout::put_le(bytes, at, size, value);
    layout::put_le(bytes, header_size - 4, 4, crc32(bytes.data(), header_size - 4));
    return bytes;
}

// What a refused read must leave behind: no inputs, no checkpoints and a tick count of 0, even
// when the record was filled before the call.
bool is_empty(const replay &r)
{
    return r.inputs.empty() && r.checkpoints.empty() && r.header.tick_count == 0;
}

}  // namespace

TEST(ReplayFile, ChecksumsMatchTheirStandardCheckValues)
{
    EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);
    // The third argument carries the CRC of the earlier piece, so hashing 12345 and then 6789 must
    // equal hashing all nine digits at once.
    EXPECT_EQ(crc32("6789", 4, crc32("12345", 5)), 0xCBF43926u);  // in pieces
    EXPECT_EQ(data_hash(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(data_hash("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(data_hash("foobar"), 0x85944171f73967e8ull);
}

TEST(ReplayFile, InputsPackOneBitEachInOrder)
{
    struct pack_case {
        // The index in this array is the bit number in the byte: entry 0 is worth 0x01 and entry 7
        // is worth 0x80.
        int held[REPLAY_INPUT_COUNT];
        uint8_t byte;
    };
    // The mix holds entries 1, 2, 5 and 6, so its byte is 0x02 + 0x04 + 0x20 + 0x40 = 0x66.
    // Changing the order of the inputs would change the meaning of recorded files, which is why
    // single bits are pinned here.
    const pack_case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0x00},  {{1, 0, 0, 0, 0, 0, 0, 0}, 0x01},  // left
        {{0, 0, 0, 1, 0, 0, 0, 0}, 0x08},  {{0, 0, 0, 0, 1, 0, 0, 0}, 0x10},  // down, strafe left
        {{0, 0, 0, 0, 0, 0, 0, 1}, 0x80},  {{0, 1, 1, 0, 0, 1, 1, 0}, 0x66},  // B; a mix
        {{5, -1, 1, 1, 1, 1, 1, 2}, 0xFF},  // any non-zero is held
    };
    for (const pack_case &c : cases) {
        EXPECT_EQ(pack_inputs(c.held), c.byte);
        int held[REPLAY_INPUT_COUNT];
        unpack_inputs(c.byte, held);
        // Unpacking yields exactly 0 or 1, so the 5 and the -1 of the last case come back as 1;
        // that is why the comparison is with "not zero" and not with the number packed.
        for (int i = 0; i < REPLAY_INPUT_COUNT; i++)
            EXPECT_EQ(held[i], c.held[i] != 0) << "byte " << int(c.byte) << " input " << i;
    }
}

// The bytes where docs/replay-format.md puts them, for a battle of one full and one short block.
TEST(ReplayFile, FieldsLieWhereTheLayoutSays)
{
    replay r = sample(150);
    // Set by hand because sample() leaves the game speed at its default; the check at byte 128
    // then looks for a value chosen here.
    r.header.game_speed = 70;
    const std::string b = bytes_of(r);
    // 136 for the header, 8 + 100 + 4 for the full block, 8 + 50 + 4 for the short one and 12 for
    // the trailer. The test stops if this is wrong, since the fixed offsets below depend on it.
    ASSERT_EQ(b.size(), 322u);
    EXPECT_EQ(b.substr(0, 8), std::string("KREPLAY\x1A", 8));
    EXPECT_EQ(layout::le(b, 8, 2), 1u);     // format version
    EXPECT_EQ(layout::le(b, 10, 2), 136u);  // header size
    EXPECT_EQ(layout::le(b, 12, 4), REPLAY_RULES_VERSION);
    // Building the string from a plain pointer stops at the first zero byte, so this also checks
    // that the id is ended by one inside its field.
    EXPECT_EQ(std::string(b.c_str() + 16), r.header.build_id);
    // The search runs over the padding to the first byte that is not zero. That is the lowest byte
    // of the data hash, 0xEF at offset 80, so the check needs a sample hash whose low byte is not
    // zero.
    EXPECT_EQ(b.find_first_not_of('\0', 16 + r.header.build_id.size()), 80u);  // padded to 80
    EXPECT_EQ(layout::le(b, 80, 4), 0x89ABCDEFu);  // data hash, low half first
    EXPECT_EQ(layout::le(b, 84, 4), 0x01234567u);
    EXPECT_EQ(layout::le(b, 88, 4), r.header.seed);
    EXPECT_EQ(layout::le(b, 92, 4), 100u);
    EXPECT_EQ(layout::le(b, 96, 4), 150u);
    EXPECT_EQ(layout::le(b, 100, 4), 149u);  // end tick
    EXPECT_EQ(layout::le(b, 104, 1), 0u);    // pilot: the player
    EXPECT_EQ(layout::le(b, 105, 1), 1u);    // result: lost
    EXPECT_EQ(layout::le(b, 106, 2), 0u);
    EXPECT_EQ(layout::le(b, 108, 4), 17u);
    EXPECT_EQ(layout::le(b, 112, 4), 1800000000u);
    EXPECT_EQ(layout::le(b, 116, 4), 0u);
    EXPECT_EQ(layout::le(b, 120, 4), static_cast<uint32_t>(r.header.final_checksum));
    EXPECT_EQ(layout::le(b, 124, 4), static_cast<uint32_t>(r.header.final_checksum >> 32));
    EXPECT_EQ(layout::le(b, 128, 4), 70u);  // game speed
    // The header's CRC covers bytes 0 to 131 and sits directly after them.
    EXPECT_EQ(layout::le(b, 132, 4), crc32(b.data(), 132));
    // Block 0: checkpoint, 100 inputs, CRC; block 1: checkpoint, 50 inputs, CRC.
    EXPECT_EQ(layout::le(b, 136, 4), static_cast<uint32_t>(r.checkpoints[0]));
    EXPECT_EQ(layout::le(b, 140, 4), static_cast<uint32_t>(r.checkpoints[0] >> 32));
    EXPECT_EQ(b.substr(144, 100), std::string(r.inputs.begin(), r.inputs.begin() + 100));
    // A block's CRC covers its checkpoint and its inputs, 8 + 100 = 108 bytes from offset 136, and
    // nothing of the header. This lets the reader tell which block is damaged.
    EXPECT_EQ(layout::le(b, 244, 4), crc32(b.data() + 136, 108));
    EXPECT_EQ(layout::le(b, 248, 4), static_cast<uint32_t>(r.checkpoints[1]));
    EXPECT_EQ(b.substr(256, 50), std::string(r.inputs.begin() + 100, r.inputs.end()));
    // The short block is not padded: it starts at 248, its inputs at 256, and 50 inputs later its
    // CRC follows at 306.
    EXPECT_EQ(layout::le(b, 306, 4), crc32(b.data() + 248, 58));
    // Trailer: magic, block count, CRC of everything before it.
    EXPECT_EQ(b.substr(310, 4), "KEND");
    EXPECT_EQ(layout::le(b, 314, 4), 2u);
    // The last CRC covers the header, the blocks with their own CRCs, and the trailer's magic and
    // count, which together are 310 + 4 + 4 = 318 bytes.
    EXPECT_EQ(layout::le(b, 318, 4), crc32(b.data(), 318));

    // Taken over at tick 120: format 2, its header four bytes longer, the rest moved along.
    r.header.taken_over_at = 120;
    const std::string t = bytes_of(r);
    ASSERT_EQ(t.size(), 326u);
    EXPECT_EQ(layout::le(t, 8, 2), 2u);
    EXPECT_EQ(layout::le(t, 10, 2), 140u);
    // The comparison starts at 12 because the version and the header size before it do differ. It
    // ends at 131, since the take-over tick now stands where format 1 had its CRC.
    EXPECT_EQ(t.substr(12, 120), b.substr(12, 120)) << "the fields of format 1 stay where they are";
    EXPECT_EQ(layout::le(t, 132, 4), 120u);
    EXPECT_EQ(layout::le(t, 136, 4), crc32(t.data(), 136));
    // The two blocks take 112 + 62 = 174 bytes, and the magic and the count 8 more, which makes
    // 182. The final CRC is left out, because it also covers the header and so has to differ.
    EXPECT_EQ(t.substr(140, 182), b.substr(136, 182))
        << "the blocks, the trailer's magic and count";
    EXPECT_EQ(layout::le(t, 322, 4), crc32(t.data(), 322));

    // Against 16 opponents, or with the player fallen: format 3, the take-over tick (-1 when
    // played straight), the opponents and those outlasted (-1 while standing) before the CRC.
    const struct {
        int32_t taken;
        uint32_t opponents;
        int32_t outlasted;
    } formats_3[] = {{REPLAY_NOT_TAKEN_OVER, 16, REPLAY_NOT_FALLEN},
                     {120, 16, 15},
                     {REPLAY_NOT_TAKEN_OVER, 64, 0},
                     {120, 64, 63}};
    // One record is used for all rounds, so each round sets all three fields and nothing from the
    // round before can remain.
    for (const auto &c : formats_3) {
        r.header.taken_over_at = c.taken;
        r.header.opponents = c.opponents;
        r.header.outlasted = c.outlasted;
        const std::string o = bytes_of(r);
        ASSERT_EQ(o.size(), 334u);
        EXPECT_EQ(layout::le(o, 8, 2), 3u);
        EXPECT_EQ(layout::le(o, 10, 2), 148u);
        EXPECT_EQ(o.substr(12, 120), b.substr(12, 120));
        // The tick and the outlasted count are signed and -1 is stored as 0xFFFFFFFF; the cast
        // gives the expected value the same unsigned form as the bytes read.
        EXPECT_EQ(layout::le(o, 132, 4), static_cast<uint32_t>(c.taken));
        EXPECT_EQ(layout::le(o, 136, 4), c.opponents);
        EXPECT_EQ(layout::le(o, 140, 4), static_cast<uint32_t>(c.outlasted));
        EXPECT_EQ(layout::le(o, 144, 4), crc32(o.data(), 144));
        EXPECT_EQ(o.substr(148, 182), b.substr(136, 182));
    }
}

TEST(ReplayFile, RecordsComeBackWholeAtEveryLength)
{
    // The defaults describe a battle that fits format 1, so a row only spells out what calls for a
    // later format.
    struct length_case {
        uint32_t ticks;
        replay_pilot pilot;
        int32_t taken_over_at = REPLAY_NOT_TAKEN_OVER;
        uint32_t opponents = 64;
        int32_t outlasted = REPLAY_NOT_FALLEN;
    };
    // The lengths lie around the block size of 100: no block, one short block, one exactly full,
    // and one full block followed by a block of a single tick. A take-over tick equal to the tick
    // count, 101 of 101 or 0 of 0, is still valid; the refused cases begin one past it.
    const length_case cases[] = {
        {0, replay_pilot::player},
        {1, replay_pilot::player},
        {99, replay_pilot::player},
        {100, replay_pilot::player},
        {101, replay_pilot::player},
        {60000, replay_pilot::player},
        {101, replay_pilot::opponents},
        {60000, replay_pilot::opponents},
        {0, replay_pilot::player, 0},
        {101, replay_pilot::player, 101},
        {60000, replay_pilot::player, 59000},
        {0, replay_pilot::player, REPLAY_NOT_TAKEN_OVER, 8},
        {101, replay_pilot::opponents, REPLAY_NOT_TAKEN_OVER, 16},
        {60000, replay_pilot::player, 59000, 32, 31},
        {101, replay_pilot::player, REPLAY_NOT_TAKEN_OVER, 64, 12},
    };
    temp_dir dir;
    for (const length_case &c : cases) {
        SCOPED_TRACE(c.ticks);
        // Seeding from the length gives records of different lengths different contents. That
        // matters because each round writes to the same path.
        replay r = sample(c.ticks, c.pilot, c.ticks + 7);
        r.header.taken_over_at = c.taken_over_at;
        r.header.opponents = c.opponents;
        r.header.outlasted = c.outlasted;
        const std::string bytes = bytes_of(r);
        // Either a number of opponents other than 64 or a fallen player asks for the 148-byte
        // header, the same choice the writer has to make.
        EXPECT_EQ(bytes.size(), expected_size(c.ticks, c.pilot == replay_pilot::player,
                                              c.taken_over_at != REPLAY_NOT_TAKEN_OVER,
                                              c.opponents != 64 || c.outlasted >= 0));
        // The size must follow from the header alone, without looking at inputs or checkpoints.
        EXPECT_EQ(replay_file_size(r.header), bytes.size());
        replay back;
        // Starts with text in it to show that a successful read clears the message.
        std::string message = "left over";
        ASSERT_EQ(read_replay_bytes(bytes, back, message), replay_status::ok) << message;
        EXPECT_EQ(message, "");
        expect_same(back, r);

        const std::string path = dir.file("r.kreplay");
        ASSERT_EQ(write_replay_file(path.c_str(), r), 0);
        // The file holds exactly the bytes made in memory, so what the other tests find out about
        // the bytes holds for files as well.
        EXPECT_EQ(dir.read("r.kreplay"), bytes);
        replay from_file;
        ASSERT_EQ(read_replay_file(path.c_str(), from_file, message), replay_status::ok) << message;
        expect_same(from_file, r);
        replay_header header;
        ASSERT_EQ(read_replay_header_file(path.c_str(), header, message), replay_status::ok);
        EXPECT_EQ(header.final_checksum, r.header.final_checksum);
        // Only for information, nothing is checked. The plain battle gives 136 + 600 * 12 + 60000
        // + 12 = 67348 bytes; the taken over ones add 4 and 12 to that.
        if (c.ticks == 60000 && c.pilot == replay_pilot::player)
            std::printf("[ replay  ] ten minutes at 100 ticks/s (60000 ticks): %zu bytes\n",
                        bytes.size());
    }
}

// A record the reader would refuse is never written, and the file on disk stays as it was.
TEST(ReplayFile, RecordsThatCouldNotBeReadBackAreNotWritten)
{
    struct bad_case {
        const char *name;
        // Breaks one rule in a fresh and otherwise valid record of 150 ticks, so a refusal can
        // only come from that rule.
        std::function<void(replay &)> spoil;
    };
    // The numbers lie just past their limits. With 150 ticks the last valid end tick is 149, so
    // 150 is refused, while a take-over at 150 would be valid and 151 is not. The build id has 64
    // bytes, 16 to 79, so 65 characters cannot fit. 150 ticks need exactly two checkpoints,
    // neither one nor three.
    const bad_case cases[] = {
        {"an input missing", [](replay &r) { r.inputs.pop_back(); }},
        {"inputs with the opponents steering",
         [](replay &r) { r.header.pilot = replay_pilot::opponents; }},
        {"a checkpoint missing", [](replay &r) { r.checkpoints.pop_back(); }},
        {"a checkpoint too many", [](replay &r) { r.checkpoints.push_back(1); }},
        {"a build id too long", [](replay &r) { r.header.build_id = std::string(65, 'x'); }},
        {"a control character in the build id", [](replay &r) { r.header.build_id = "gcc\n"; }},
        {"no end tick for a lost battle", [](replay &r) { r.header.end_tick = -1; }},
        {"an end tick while running", [](replay &r) { r.header.result = replay_result::running; }},
        {"an end tick past the recording", [](replay &r) { r.header.end_tick = 150; }},
        {"tick rate 0", [](replay &r) { r.header.logic_framerate = 0; }},
        {"tick rate 1001", [](replay &r) { r.header.logic_framerate = 1001; }},
        {"an unknown result", [](replay &r) { r.header.result = static_cast<replay_result>(3); }},
        {"taken over past the recording", [](replay &r) { r.header.taken_over_at = 151; }},
        {"taken over at -2", [](replay &r) { r.header.taken_over_at = -2; }},
        {"12 opponents", [](replay &r) { r.header.opponents = 12; }},
        {"no opponents", [](replay &r) { r.header.opponents = 0; }},
        {"9 of 8 outlasted", [](replay &r) { r.header.opponents = 8, r.header.outlasted = 9; }},
        {"-2 outlasted", [](replay &r) { r.header.outlasted = -2; }},
    };
    temp_dir dir;
    const std::string path = dir.file("r.kreplay");
    // A valid file has to be in place first, or there would be nothing for a refused write to
    // spoil.
    ASSERT_EQ(write_replay_file(path.c_str(), sample(150)), 0);
    const std::string before = dir.read("r.kreplay");
    for (const bad_case &c : cases) {
        SCOPED_TRACE(c.name);
        replay r = sample(150);
        c.spoil(r);
        // The text put in here shows that a refused write empties its output, so a caller that
        // misses the false return does not find old bytes.
        std::string bytes = "left over";
        EXPECT_FALSE(write_replay_bytes(r, bytes));
        EXPECT_EQ(bytes, "");
        EXPECT_EQ(write_replay_file(path.c_str(), r), EINVAL);
        EXPECT_EQ(dir.read("r.kreplay"), before);
    }
}

TEST(ReplayFile, AFullDiskLeavesThePreviousFileWhole)
{
    temp_dir dir;
    const std::string path = dir.file("r.kreplay");
    const replay old = sample(150);
    ASSERT_EQ(write_replay_file(path.c_str(), old), 0);
    {
        // The new file needs 67348 bytes and so runs into the limit part of the way through. The
        // inner scope ends the limit before the old file is read back.
        file_size_limit limit(4096);
        EXPECT_EQ(write_replay_file(path.c_str(), sample(60000)), EFBIG);
    }
    replay back;
    std::string message;
    ASSERT_EQ(read_replay_file(path.c_str(), back, message), replay_status::ok) << message;
    expect_same(back, old);
    // Exactly one entry in the directory means that the failed write left no partial file beside
    // the old one.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

// A file cut anywhere: at each field of the header, inside and between the blocks, in the
// trailer.
TEST(ReplayFile, ACutFileIsTruncatedWhereverItIsCut)
{
    const std::string good = bytes_of(sample(250));
    temp_dir dir;
    const std::string path = dir.file("cut.kreplay");
    // Runs from 0 to 433 of the 434 bytes, so the whole file is never among the cuts.
    for (size_t size = 0; size < good.size(); size++) {
        SCOPED_TRACE(size);
        const std::string cut = good.substr(0, size);
        // An empty file shows nothing of the magic and is no replay. From one byte on, what is
        // there matches the start of a replay, so the player is told that it is cut short.
        const replay_status expected =
            size == 0 ? replay_status::not_a_replay : replay_status::truncated;
        // Filled with three ticks beforehand, so that finding it empty afterwards proves the
        // reader cleared it.
        replay r = sample(3);
        std::string message;
        EXPECT_EQ(read_replay_bytes(cut, r, message), expected);
        EXPECT_FALSE(message.empty());
        EXPECT_TRUE(is_empty(r));
        dir.write("cut.kreplay", cut);
        EXPECT_EQ(read_replay_file(path.c_str(), r, message), expected);
        replay_header header;
        // Even a cut behind the header is reported here: at 300 bytes the header is whole, but the
        // file is shorter than the size its header calls for. The header reader therefore has to
        // look at the file's size too.
        EXPECT_EQ(read_replay_header_file(path.c_str(), header, message), expected);
    }
}

// Any single bit flipped anywhere is caught; where it is decides what the player is told.
TEST(ReplayFile, EveryFlippedBitIsCaught)
{
    replay taken_over = sample(250);
    taken_over.header.taken_over_at = 200;
    replay eight = sample(250);
    eight.header.opponents = 8;
    // One file of each format, of 434, 438 and 446 bytes, because each has its own header length
    // and its own place for the header's CRC.
    for (const std::string &good : {bytes_of(sample(250)), bytes_of(taken_over), bytes_of(eight)})
        for (size_t at = 0; at < good.size(); at++)
            for (int bit = 0; bit < 8; bit++) {
                std::string bytes = good;
                bytes[at] ^= static_cast<char>(1 << bit);
                // Damage is the usual answer, with two exceptions decided before the CRC is: a
                // wrong magic, and a version above the newest one known. Flipping bit 1 of version
                // 1 gives 3, a known format, and so counts as damage; flipping bit 2 gives 5 and
                // is reported as a newer format although the header's CRC no longer fits.
                replay_status expected = replay_status::damaged;
                if (at < 8)
                    expected = replay_status::not_a_replay;
                else if (at < 10 && layout::le(bytes, 8, 2) > REPLAY_FORMAT_VERSION)
                    expected = replay_status::newer_format;
                replay r;
                std::string message;
                // ASSERT ends the test at the first wrong answer; with over ten thousand flips,
                // one broken check could otherwise flood the output.
                ASSERT_EQ(read_replay_bytes(bytes, r, message), expected)
                    << "format " << layout::le(good, 8, 2) << " byte " << at << " bit " << bit;
                ASSERT_FALSE(message.empty());
                ASSERT_TRUE(is_empty(r));
            }
}

TEST(ReplayFile, HostileHeadersAreRefusedWithTheirReason)
{
    // Three base files, one per format, since a field that only a later format has can only be
    // spoiled in a file of that format. Their headers are 136, 140 and 148 bytes long, which is
    // the last argument of with_field below.
    const std::string good = bytes_of(sample(250));
    replay taken_over = sample(250);
    taken_over.header.taken_over_at = 200;
    const std::string taken = bytes_of(taken_over);
    replay against_eight = sample(250);
    against_eight.header.opponents = 8;
    const std::string eight = bytes_of(against_eight);
    struct hostile_case {
        const char *name;
        std::string bytes;
        replay_status expected;
        const char *message;  // a part of the message that must be there
    };
    // The sizes in the messages follow from the layout. A day at 100 ticks a second is 8640000
    // ticks in 86400 blocks: 136 + 86400 * 12 + 8640000 + 12 = 9676948 bytes. 251 ticks still need
    // three blocks, so they ask for 435 bytes where 434 are there. For 249 ticks the end tick is
    // first lowered to 248, or the file would be refused for its end tick and not for its size.
    const hostile_case cases[] = {
        {"format version 4", with_field(good, 8, 2, 4), replay_status::newer_format,
         "replay format 4, this game reads formats up to 3"},
        {"format 3 in a header of format 1", with_field(good, 8, 2, 3), replay_status::damaged,
         "header size"},
        {"format 3 against 12 opponents", with_field(eight, 136, 4, 12, 148),
         replay_status::damaged, "opponent count"},
        {"format 3 against no opponents", with_field(eight, 136, 4, 0, 148), replay_status::damaged,
         "opponent count"},
        {"format 3 holding what format 1 does", with_field(eight, 136, 4, 64, 148),
         replay_status::damaged, "nothing that needs format 3"},
        {"format 3 taken over past the recording", with_field(eight, 132, 4, 251, 148),
         replay_status::damaged, "take-over tick"},
        {"format 3 with 9 of 8 outlasted", with_field(eight, 140, 4, 9, 148),
         replay_status::damaged, "outlasted"},
        {"format 3 with -2 outlasted", with_field(eight, 140, 4, 0xFFFFFFFEu, 148),
         replay_status::damaged, "outlasted"},
        {"format 2 in a header of format 1", with_field(good, 8, 2, 2), replay_status::damaged,
         "header size"},
        {"format 2 taken over nowhere", with_field(taken, 132, 4, 0xFFFFFFFFu, 140),
         replay_status::damaged, "no take-over tick"},
        {"format 2 taken over past the recording", with_field(taken, 132, 4, 251, 140),
         replay_status::damaged, "take-over tick"},
        {"format version 0", with_field(good, 8, 2, 0), replay_status::damaged, "format version"},
        {"header size 132", with_field(good, 10, 2, 132), replay_status::damaged, "header size"},
        {"rules version 7", with_field(good, 12, 4, 7), replay_status::other_rules,
         "recorded with rules version 7, this game plays rules version 1"},
        {"a control character in the build id", with_field(good, 20, 1, 7), replay_status::damaged,
         "build id"},
        {"text after the build id's end", with_field(good, 79, 1, 'x'), replay_status::damaged,
         "build id"},
        {"tick rate 0", with_field(good, 92, 4, 0), replay_status::damaged, "tick rate"},
        {"tick rate 1001", with_field(good, 92, 4, 1001), replay_status::damaged, "tick rate"},
        {"24 hours and one tick", with_field(good, 96, 4, 24 * 3600 * 100 + 1),
         replay_status::too_long, "8640001 ticks"},
        {"2^32 - 1 ticks", with_field(good, 96, 4, 0xFFFFFFFFu), replay_status::too_long,
         "24 hours"},
        {"a day of ticks in a small file", with_field(good, 96, 4, 24 * 3600 * 100),
         replay_status::truncated, "434 of its 9676948 bytes"},
        {"a tick more than the file holds", with_field(good, 96, 4, 251), replay_status::truncated,
         "434 of its 435 bytes"},
        {"a tick fewer than the file holds", with_field(with_field(good, 100, 4, 248), 96, 4, 249),
         replay_status::damaged, "434 bytes where its header says 433"},
        {"an end tick past the recording", with_field(good, 100, 4, 250), replay_status::damaged,
         "end tick"},
        {"end tick -2", with_field(good, 100, 4, 0xFFFFFFFEu), replay_status::damaged, "end tick"},
        {"no end tick for a lost battle", with_field(good, 100, 4, 0xFFFFFFFFu),
         replay_status::damaged, "end tick"},
        {"pilot 2", with_field(good, 104, 1, 2), replay_status::damaged, "pilot"},
        {"game speed 0", with_field(good, 128, 4, 0), replay_status::damaged, "game speed"},
        {"game speed 101", with_field(good, 128, 4, 101), replay_status::damaged, "game speed"},
        {"result 3", with_field(good, 105, 1, 3), replay_status::damaged, "result"},
        {"reserved bytes set", with_field(good, 106, 2, 1), replay_status::damaged, "reserved"},
        {"a byte after the end", good + '\0', replay_status::damaged,
         "435 bytes where its header says 434"},
        {"a settings file", "[GFX]\nfullscreen = 0\n", replay_status::not_a_replay, "not a replay"},
        {"a text file starting like one", "KREPLAY!", replay_status::not_a_replay, "not a replay"},
    };
    temp_dir dir;
    for (const hostile_case &c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand, so that the checks below show the reader emptying it.
        replay r = sample(3);
        std::string message;
        EXPECT_EQ(read_replay_bytes(c.bytes, r, message), c.expected);
        // Looks for part of the message only, so the wording around it may change, but the reason
        // named must be the one this case is about.
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_TRUE(r.inputs.empty() && r.checkpoints.empty());
        // Another rules version still shows its header, for --info and the list.
        EXPECT_EQ(r.header.seed, c.expected == replay_status::other_rules ? 0xC0FFEE01u : 0u);
        dir.write("h.kreplay", c.bytes);
        replay_header header;
        // Both readers must agree on every case here, because each fault lies in the header or in
        // the file's size and none inside a block.
        EXPECT_EQ(read_replay_header_file(dir.file("h.kreplay").c_str(), header, message),
                  c.expected);
        EXPECT_EQ(read_replay_file(dir.file("h.kreplay").c_str(), r, message), c.expected);
    }
}

// Only the header is read for a list: damage in a block is found when the replay is played.
TEST(ReplayFile, TheHeaderAloneIsReadForAList)
{
    std::string bytes = bytes_of(sample(250));
    // Byte 200 is among the inputs of block 0, which take bytes 144 to 243. The file keeps its
    // size and its header, so only that block's CRC and the one in the trailer no longer fit.
    bytes[200] ^= 1;
    temp_dir dir;
    dir.write("r.kreplay", bytes);
    replay_header header;
    std::string message;
    EXPECT_EQ(read_replay_header_file(dir.file("r.kreplay").c_str(), header, message),
              replay_status::ok);
    EXPECT_EQ(header.tick_count, 250u);
    replay r;
    EXPECT_EQ(read_replay_file(dir.file("r.kreplay").c_str(), r, message), replay_status::damaged);
    // The block is named by the ticks it covers, which shows that its own CRC was checked before
    // the file could be refused for the trailer's.
    EXPECT_EQ(message, "the replay is damaged in ticks 0-99");
}

TEST(ReplayFile, OnlyARegularFileIsOpened)
{
    struct entry_case {
        const char *name;
        // Puts the entry at the path that is then read; the missing case does nothing, so the path
        // stays free.
        std::function<void(const temp_dir &)> make;
        const char *message;
    };
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends, so a
    // reader that did not check the kind of file first could hang here. The link also shows that
    // what it points to is what counts.
    const entry_case cases[] = {
        {"missing", [](const temp_dir &) {}, "there is no such file"},
        {"FIFO", [](const temp_dir &d) { mkfifo(d.file("r.kreplay").c_str(), 0644); },
         "this is not a regular file"},
        {"directory", [](const temp_dir &d) { fs::create_directory(d.file("r.kreplay")); },
         "this is a directory, not a replay file"},
        {"link to /dev/zero",
         [](const temp_dir &d) { fs::create_symlink("/dev/zero", d.file("r.kreplay")); },
         "this is not a regular file"},
    };
    for (const entry_case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, because all of them use the same name and would otherwise
        // get in each other's way.
        temp_dir dir;
        c.make(dir);
        const std::string path = dir.file("r.kreplay");
        replay r;
        std::string message;
        EXPECT_EQ(read_replay_file(path.c_str(), r, message), replay_status::not_a_file);
        EXPECT_EQ(message, c.message);
        replay_header header;
        EXPECT_EQ(read_replay_header_file(path.c_str(), header, message),
                  replay_status::not_a_file);
        EXPECT_EQ(message, c.message);
    }
}

// A header that claims a day of ticks at 1000 a second (86 MB of inputs) in a file of a few
// hundred bytes: refused without taking that memory. Measured in a child, against a sound file.
TEST(ReplayFile, ATickCountIsCheckedBeforeMemoryIsTaken)
{
    const std::string good = bytes_of(sample(250));
    // The tick rate has to be raised as well: at 100 ticks a second this count would be ten days
    // and be refused as too long, before the file's size came into it. At 1000 it is exactly one
    // day, which is allowed, so only the comparison with the file's size is left to refuse it.
    std::string claim = with_field(good, 92, 4, 1000);
    claim = with_field(claim, 96, 4, 24 * 3600 * 1000);
    replay r;
    std::string message;
    ASSERT_EQ(read_replay_bytes(claim, r, message), replay_status::truncated);
    long sound_kib = 0, claim_kib = 0;
    // The sound file gives the memory that a child needs in any case; the claim is then measured
    // against that and not against a fixed number.
    ASSERT_EQ(fuzz::run_case(fuzz::kind::replay, good, true, &sound_kib), fuzz::outcome::loaded);
    ASSERT_EQ(fuzz::run_case(fuzz::kind::replay, claim, true, &claim_kib), fuzz::outcome::refused);
    // The margin of 16 MiB leaves room for variation between runs, yet stays far below the
    // 86400000 bytes, about 82 MiB, that the claimed inputs would take.
    EXPECT_LT(claim_kib, sound_kib + 16 * 1024);
}

TEST(ReplayFile, TheBuildIdNamesThisBuildInPrintableText)
{
    const std::string id = replay_build_id();
    EXPECT_LE(id.size(), static_cast<size_t>(REPLAY_BUILD_ID_SIZE));
    EXPECT_NE(id.find(" allegro 4."), std::string::npos) << id;
    EXPECT_NE(id.find(" dumb 0."), std::string::npos) << id;
    // The writer refuses a build id with control characters or one that is too long, so an id
    // breaking these rules would mean that this build could not save a replay.
    for (char c : id)
        EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << id;
    replay r = sample(10);
    r.header.build_id = id;
    replay back;
    std::string message;
    // Takes the real id through writer and reader, as the other tests only use the fixed text from
    // sample().
    ASSERT_EQ(read_replay_bytes(bytes_of(r), back, message), replay_status::ok) << message;
    EXPECT_EQ(back.header.build_id, id);
}
