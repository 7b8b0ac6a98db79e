// Writing and reading the replay file. The header is checked in the order that gives the most
// useful message: what the file is, its format version, its checksum, its values, the rules
// it was recorded under, and only then its size, so that no tick count is trusted unchecked.
#include "replay/internal/replay_file.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "core/crc32.h"
#include "core/file_replace.h"
#include "core/regular_file.h"
#include "core/settings.h"

namespace {

// Turns a replay into bytes and back. The layout is a little-endian header ending in its own CRC,
// then blocks of a checkpoint, that block's inputs and a CRC, then a trailer with the block count
// and a CRC over all before it. Reading a file checks the header first, which fixes the exact
// size, and only then loads and parses the whole. Writer and reader share the value checks and
// block sizes, so a change to the layout has to reach both sides and replay_file_size. A refused
// replay comes back empty, except that one recorded under other rules keeps its header.
constexpr char MAGIC[8] = {'K', 'R', 'E', 'P', 'L', 'A', 'Y', '\x1A'};
constexpr char TRAILER_MAGIC[4] = {'K', 'E', 'N', 'D'};

// Offsets in the header.
constexpr size_t AT_VERSION = 8, AT_HEADER_SIZE = 10, AT_RULES = 12, AT_BUILD_ID = 16,
                 AT_DATA_HASH = 80, AT_SEED = 88, AT_FRAMERATE = 92, AT_TICKS = 96,
                 AT_END_TICK = 100, AT_PILOT = 104, AT_RESULT = 105, AT_RESERVED = 106,
                 AT_KILLS = 108, AT_RECORDED_AT = 112, AT_FINAL_CHECKSUM = 120, AT_GAME_SPEED = 128,
                 AT_TAKEN_OVER = 132,        // formats 2 and 3; format 1's header CRC lies there
    AT_OPPONENTS = 136, AT_OUTLASTED = 140;  // format 3 only
// Each format's header ends with the CRC of the bytes before it.
constexpr size_t HEADER_CRC_SIZE = 4;
// The sizes work out as 132 + 4 + 4 = 140 bytes here, 132 + 4 = 136 for format 1 and 140 + 4 + 4 =
// 148 for format 3. The fields a later format adds therefore start where the earlier format had
// its CRC.
static_assert(AT_TAKEN_OVER + 4 + HEADER_CRC_SIZE == REPLAY_TAKEN_OVER_HEADER_SIZE,
              "format 2 adds the take-over tick before its CRC");
static_assert(AT_TAKEN_OVER + HEADER_CRC_SIZE == REPLAY_HEADER_SIZE, "format 1 ends at its CRC");
static_assert(AT_OUTLASTED + 4 + HEADER_CRC_SIZE == REPLAY_OPPONENTS_HEADER_SIZE,
              "format 3 adds the opponents and those outlasted before its CRC");
// 80 - 16 leaves 64 bytes for the build id.
static_assert(AT_DATA_HASH - AT_BUILD_ID == REPLAY_BUILD_ID_SIZE, "the build id fills its field");

// A block takes these 12 bytes plus one byte for each recorded input.
constexpr size_t CHECKPOINT_SIZE = 8, BLOCK_CRC_SIZE = 4;

// Lowest byte first: 0x0102 in two bytes is written as 02 01. Bits above the requested width are
// dropped without notice. A negative field cast to an unsigned type keeps its bit pattern.
void put(std::string &out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// Undoes put, starting from the highest byte. The caller must have made sure that at + bytes lies
// within `in`, as nothing is checked here.
uint64_t get(const std::string &in, size_t at, int bytes)
{
    uint64_t value = 0;
    // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended where char
    // is signed and set all the bits above it.
    for (int i = bytes - 1; i >= 0; i--)
        value = value << 8 | static_cast<unsigned char>(in[at + i]);
    return value;
}

// The range is half open: `to` is the first byte not covered, which is usually where the CRC
// itself is stored.
uint32_t crc_of(const std::string &bytes, size_t from, size_t to)
{
    return crc32(bytes.data() + from, to - from);
}

bool is_printable(char c)
{
    // Plain ASCII limits, independent of the locale; a negative char fails the first comparison.
    return c >= 0x20 && c <= 0x7E;
}

// Printable text, then nothing but NUL bytes to the end of the field.
bool build_id_field_is_sound(const std::string &bytes)
{
    // An id may fill the whole field with no NUL, and an empty one passes too. Text after a NUL is
    // refused, so taking the id up to its first NUL loses nothing.
    size_t i = AT_BUILD_ID;
    const size_t end = AT_BUILD_ID + REPLAY_BUILD_ID_SIZE;
    while (i < end && is_printable(bytes[i]))
        i++;
    for (; i < end; i++)
        if (bytes[i] != '\0')
            return false;
    return true;
}

// Recorded inputs in one block, a byte per tick. Were a block 100 ticks long, a 250-tick battle
// would have 100, 100 and 50. `block` must be below the block count, or the unsigned subtraction
// wraps. A battle flown by the opponents' pilot stores no inputs, only checkpoints.
size_t block_input_bytes(const replay_header &h, uint32_t block)
{
    if (h.pilot != replay_pilot::player)
        return 0;
    const uint32_t first = block * REPLAY_TICKS_PER_BLOCK;
    const uint32_t left = h.tick_count - first;
    return left < REPLAY_TICKS_PER_BLOCK ? left : REPLAY_TICKS_PER_BLOCK;
}

// Why a header's values cannot belong to a recording, or nullptr. Shared by writer and reader,
// so that nothing is written that could not be read back.
const char *impossible_values(const replay_header &h)
{
    // The reader casts raw bytes to these enums, so they can hold values that have no name.
    if (h.pilot != replay_pilot::player && h.pilot != replay_pilot::opponents)
        return "an unknown pilot";
    if (h.result != replay_result::running && h.result != replay_result::lost &&
        h.result != replay_result::won)
        return "an unknown result";
    if (h.logic_framerate < 1 || h.logic_framerate > MAX_LOGIC_FRAMERATE)
        return "a tick rate out of range";
    if (h.game_speed < 1 || h.game_speed > REPLAY_FULL_SPEED)
        return "a game speed out of range";
    if (opponent_count_index(static_cast<int>(h.opponents)) < 0)
        return "an opponent count the game does not offer";
    // Widening the count to a signed 64-bit value keeps the comparison signed, which matters for a
    // negative `outlasted`.
    if (h.outlasted < REPLAY_NOT_FALLEN || h.outlasted > static_cast<int64_t>(h.opponents))
        return "more opponents outlasted than fought";
    // The sign is tested before the cast to unsigned. Unlike the end tick below, a take-over tick
    // may equal the tick count.
    if (h.taken_over_at < REPLAY_NOT_TAKEN_OVER ||
        (h.taken_over_at >= 0 && static_cast<uint32_t>(h.taken_over_at) > h.tick_count))
        return "a take-over tick outside the recorded ticks";
    // Holds both ways: a running battle must have no end tick, and a decided one must have one.
    if ((h.result == replay_result::running) != (h.end_tick == REPLAY_NO_END_TICK))
        return "an end tick that does not match the result";
    // The end tick is an index into the recorded ticks: with 500 ticks, 499 is the highest
    // allowed.
    if (h.end_tick != REPLAY_NO_END_TICK &&
        (h.end_tick < 0 || static_cast<uint32_t>(h.end_tick) >= h.tick_count))
        return "an end tick outside the recorded ticks";
    return nullptr;
}

std::string text_of(uint64_t n)
{
    return std::to_string(n);
}

// The outcome of a header check; the message is empty when the status is ok.
struct header_read {
    replay_status status;
    std::string message;
};

header_read fail(replay_status status, const std::string &message)
{
    return {status, message};
}

// Checks the header in `head` (the file's first bytes, as many as it has up to the header's
// size) of a file of `file_size` bytes, and fills `h`.
header_read read_header(const std::string &head, uint64_t file_size, replay_header &h)
{
    // Has to come before the magic test, where comparing zero bytes would count as a match.
    if (file_size == 0)
        return fail(replay_status::not_a_replay, "this is not a replay file: it is empty");
    // Only the bytes present are compared, so a file holding just the first four magic bytes is
    // reported as cut short rather than as no replay.
    const size_t magic_bytes = head.size() < sizeof MAGIC ? head.size() : sizeof MAGIC;
    if (std::memcmp(head.data(), MAGIC, magic_bytes) != 0)
        return fail(replay_status::not_a_replay, "this is not a replay file");
    const std::string cut_header = "the replay is cut short in its header";
    if (head.size() < AT_HEADER_SIZE)
        return fail(replay_status::truncated, cut_header);
    const uint64_t version = get(head, AT_VERSION, 2);
    // Decided before the size and checksum tests, because the header layout of a later format is
    // unknown here and would otherwise be reported as damage.
    if (version > REPLAY_FORMAT_VERSION)
        return fail(replay_status::newer_format,
                    "this replay was made by a newer version of the game (replay format " +
                        text_of(version) + ", this game reads formats up to " +
                        text_of(REPLAY_FORMAT_VERSION) + ")");
    if (version == 0)
        return fail(replay_status::damaged, "the replay is damaged: its format version is 0");
    // The version needs the first 10 bytes and the size field the next 2, so each length test
    // guards the read that follows it.
    if (head.size() < AT_RULES)
        return fail(replay_status::truncated, cut_header);
    const bool taken_over = version == 2;
    const bool has_opponents = version == 3;
    const size_t header_size = has_opponents ? REPLAY_OPPONENTS_HEADER_SIZE
                               : taken_over  ? REPLAY_TAKEN_OVER_HEADER_SIZE
                                             : REPLAY_HEADER_SIZE;
    // The CRC sits at 132, 136 or 144, depending on the format.
    const size_t at_header_crc = header_size - HEADER_CRC_SIZE;
    if (get(head, AT_HEADER_SIZE, 2) != header_size)
        return fail(replay_status::damaged, "the replay is damaged: its header size is wrong");
    if (head.size() < header_size)
        return fail(replay_status::truncated, cut_header);
    // From here on the header bytes are as they were written; the checks below concern what they
    // say.
    if (crc_of(head, 0, at_header_crc) != get(head, at_header_crc, 4))
        return fail(replay_status::damaged, "the replay is damaged: its header checksum differs");
    if (!build_id_field_is_sound(head))
        return fail(replay_status::damaged, "the replay is damaged: its build id is not text");
    if (get(head, AT_RESERVED, 2) != 0)
        return fail(replay_status::damaged, "the replay is damaged: a reserved field is set");

    // `h` is filled before its values are judged, so after a later failure it can hold refused
    // values. The callers discard them.
    h.rules_version = static_cast<uint32_t>(get(head, AT_RULES, 4));
    h.build_id = std::string(head.c_str() + AT_BUILD_ID,
                             strnlen(head.c_str() + AT_BUILD_ID, REPLAY_BUILD_ID_SIZE));
    h.data_hash = get(head, AT_DATA_HASH, 8);
    h.seed = static_cast<uint32_t>(get(head, AT_SEED, 4));
    h.logic_framerate = static_cast<uint32_t>(get(head, AT_FRAMERATE, 4));
    h.tick_count = static_cast<uint32_t>(get(head, AT_TICKS, 4));
    // Going through uint32_t to int32_t restores negative markers, which were stored as their
    // unsigned bit pattern.
    h.end_tick = static_cast<int32_t>(static_cast<uint32_t>(get(head, AT_END_TICK, 4)));
    h.pilot = static_cast<replay_pilot>(get(head, AT_PILOT, 1));
    h.result = static_cast<replay_result>(get(head, AT_RESULT, 1));
    h.kills = static_cast<uint32_t>(get(head, AT_KILLS, 4));
    h.recorded_at = static_cast<int64_t>(get(head, AT_RECORDED_AT, 8));
    h.final_checksum = get(head, AT_FINAL_CHECKSUM, 8);
    h.game_speed = static_cast<uint32_t>(get(head, AT_GAME_SPEED, 4));
    // Fields that an earlier format lacks get the values that mean "nothing special", the same
    // ones replay_format_of tests for.
    h.taken_over_at = taken_over || has_opponents
                          ? static_cast<int32_t>(static_cast<uint32_t>(get(head, AT_TAKEN_OVER, 4)))
                          : REPLAY_NOT_TAKEN_OVER;
    h.opponents = has_opponents ? static_cast<uint32_t>(get(head, AT_OPPONENTS, 4))
                                : static_cast<uint32_t>(DEFAULT_OPPONENTS);
    h.outlasted = has_opponents
                      ? static_cast<int32_t>(static_cast<uint32_t>(get(head, AT_OUTLASTED, 4)))
                      : REPLAY_NOT_FALLEN;

    // Format 2 is written for a taken-over battle only.
    if (taken_over && h.taken_over_at == REPLAY_NOT_TAKEN_OVER)
        return fail(replay_status::damaged,
                    "the replay is damaged: its header holds no take-over tick");
    // Format 3 is written only for what the formats before it cannot hold.
    if (has_opponents && h.opponents == DEFAULT_OPPONENTS && h.outlasted == REPLAY_NOT_FALLEN)
        return fail(replay_status::damaged,
                    "the replay is damaged: its header holds nothing that needs format 3");
    // The tick rate has to be known to be in range before replay_max_ticks uses it below.
    if (const char *why = impossible_values(h))
        return fail(replay_status::damaged,
                    std::string("the replay is damaged: its header holds ") + why);
    if (h.tick_count > replay_max_ticks(h.logic_framerate))
        return fail(replay_status::too_long, "the replay claims " + text_of(h.tick_count) +
                                                 " ticks, more than 24 hours of battle");
    // Returned with `h` complete but before the size is compared, so this status says nothing
    // about whether the blocks are intact.
    if (h.rules_version != REPLAY_RULES_VERSION)
        return fail(replay_status::other_rules,
                    "recorded with rules version " + text_of(h.rules_version) +
                        ", this game plays rules version " + text_of(REPLAY_RULES_VERSION));
    // replay_file_size derives the format from the values, not from the stored version. The two
    // agree because the checks above refuse a format 2 or 3 header that a lower format could have
    // held.
    const uint64_t expected = replay_file_size(h);
    if (file_size < expected)
        return fail(replay_status::truncated, "the replay is cut short: it has " +
                                                  text_of(file_size) + " of its " +
                                                  text_of(expected) + " bytes");
    if (file_size > expected)
        return fail(replay_status::damaged, "the replay is damaged: it has " + text_of(file_size) +
                                                " bytes where its header says " +
                                                text_of(expected));
    return {replay_status::ok, ""};
}

// The range is inclusive, and its end is clipped to the last recorded tick for a short final
// block. The 64-bit product keeps a high block number from wrapping.
std::string ticks_text(uint32_t block, const replay_header &h)
{
    const uint64_t first = static_cast<uint64_t>(block) * REPLAY_TICKS_PER_BLOCK;
    uint64_t last = first + REPLAY_TICKS_PER_BLOCK - 1;
    if (last >= h.tick_count)
        last = h.tick_count - 1;
    return text_of(first) + "-" + text_of(last);
}

// The header is copied out before `r` is cleared and put back only for other rules, so a caller
// can still show what the battle was. No inputs or checkpoints survive a failure.
replay_status failed(replay &r, std::string &message, const header_read &why)
{
    const replay_header header = r.header;
    r = replay{};
    if (why.status == replay_status::other_rules)
        r.header = header;
    message = why.message;
    return why.status;
}

// What a file that read_regular_file* could not use is, in the player's words.
replay_status unusable(const char *path, file_state state, std::string &message)
{
    if (state == file_state::unreadable) {
        message = "the file cannot be read";
        return replay_status::unreadable;
    }
    // The path is looked at again only to choose the wording; the status is the same in each case.
    // stat follows links, so the message is about what a link points to.
    struct stat st;
    if (stat(path, &st) != 0)
        message = "there is no such file";
    else if (S_ISDIR(st.st_mode))
        message = "this is a directory, not a replay file";
    else
        message = "this is not a regular file";
    return replay_status::not_a_file;
}

}  // namespace

// Picks the lowest format that can hold the header. With default opponents and none outlasted
// recorded, a take-over at tick 300 gives format 2; another opponent count gives 3 whether or not
// there was a take-over.
uint16_t replay_format_of(const replay_header &header)
{
    if (header.opponents != DEFAULT_OPPONENTS || header.outlasted != REPLAY_NOT_FALLEN)
        return 3;
    return header.taken_over_at == REPLAY_NOT_TAKEN_OVER ? 1 : 2;
}

size_t replay_header_size(const replay_header &header)
{
    switch (replay_format_of(header)) {
    case 1:
        return REPLAY_HEADER_SIZE;
    case 2:
        return REPLAY_TAKEN_OVER_HEADER_SIZE;
    default:
        return REPLAY_OPPONENTS_HEADER_SIZE;
    }
}

// Must add up to exactly what write_replay_bytes emits, since the reader refuses a file even one
// byte longer or shorter. A 1000-tick player battle in format 1 has 136 header bytes, 12 per
// block, 1000 inputs and the trailer.
uint64_t replay_file_size(const replay_header &header)
{
    const uint64_t blocks = replay_block_count(header.tick_count);
    const uint64_t inputs = header.pilot == replay_pilot::player ? header.tick_count : 0;
    return replay_header_size(header) + blocks * (CHECKPOINT_SIZE + BLOCK_CRC_SIZE) + inputs +
           REPLAY_TRAILER_SIZE;
}

bool write_replay_bytes(const replay &r, std::string &bytes)
{
    // Cleared first, so a refusal leaves no earlier content for the caller to mistake for this
    // replay.
    bytes.clear();
    const replay_header &h = r.header;
    const size_t inputs = h.pilot == replay_pilot::player ? h.tick_count : 0;
    // The count checks also protect the copying below: the block loop reads exactly tick_count
    // inputs for a player's battle and takes one checkpoint per block.
    if (impossible_values(h) || h.tick_count > replay_max_ticks(h.logic_framerate) ||
        h.build_id.size() > REPLAY_BUILD_ID_SIZE || r.inputs.size() != inputs ||
        r.checkpoints.size() != replay_block_count(h.tick_count))
        return false;
    // Also refuses a NUL inside the id, which would end it early when read back.
    for (char c : h.build_id)
        if (!is_printable(c))
            return false;

    std::string out;
    out.reserve(replay_file_size(h));
    // No offsets are used while writing: the order and widths of these calls alone must land each
    // field at its AT_ position.
    out.append(MAGIC, sizeof MAGIC);
    put(out, replay_format_of(h), 2);
    put(out, replay_header_size(h), 2);
    put(out, h.rules_version, 4);
    out += h.build_id;
    out.append(REPLAY_BUILD_ID_SIZE - h.build_id.size(), '\0');
    put(out, h.data_hash, 8);
    put(out, h.seed, 4);
    put(out, h.logic_framerate, 4);
    put(out, h.tick_count, 4);
    put(out, static_cast<uint32_t>(h.end_tick), 4);
    put(out, static_cast<uint8_t>(h.pilot), 1);
    put(out, static_cast<uint8_t>(h.result), 1);
    // The reserved field; the reader calls the file damaged unless it is zero.
    put(out, 0, 2);
    put(out, h.kills, 4);
    put(out, static_cast<uint64_t>(h.recorded_at), 8);
    put(out, h.final_checksum, 8);
    put(out, h.game_speed, 4);
    // Format 3 stores this field too, even when nobody took over, so that the fields after it keep
    // their offsets.
    if (replay_format_of(h) >= 2)
        put(out, static_cast<uint32_t>(h.taken_over_at), 4);
    if (replay_format_of(h) == 3) {
        put(out, h.opponents, 4);
        put(out, static_cast<uint32_t>(h.outlasted), 4);
    }
    // The checksum is computed before put appends anything, so it covers the header up to, but not
    // including, itself.
    put(out, crc_of(out, 0, out.size()), 4);

    // Runs through the inputs across all blocks; each block continues where the one before it
    // stopped.
    size_t tick = 0;
    for (uint32_t b = 0; b < r.checkpoints.size(); b++) {
        const size_t start = out.size();
        put(out, r.checkpoints[b], 8);
        const size_t n = block_input_bytes(h, b);
        out.append(reinterpret_cast<const char *>(r.inputs.data()) + tick, n);
        tick += n;
        // Covers the checkpoint and the inputs together, so damage can be narrowed down to a range
        // of ticks.
        put(out, crc_of(out, start, out.size()), 4);
    }
    out.append(TRAILER_MAGIC, sizeof TRAILER_MAGIC);
    put(out, r.checkpoints.size(), 4);
    // Covers everything before it, the other checksums and the trailer's magic and count included.
    put(out, crc_of(out, 0, out.size()), 4);
    bytes.swap(out);
    return true;
}

int write_replay_file(const char *path, const replay &r)
{
    std::string bytes;
    // An invalid replay is refused before the file at `path` is touched.
    if (!write_replay_bytes(r, bytes))
        return EINVAL;
    return replace_file(path, bytes);
}

replay_status read_replay_bytes(const std::string &bytes, replay &r, std::string &message)
{
    r = replay{};
    message.clear();
    // The whole file serves as `head`, so the real size is what the header's claim is compared
    // with.
    const header_read header = read_header(bytes, bytes.size(), r.header);
    if (header.status != replay_status::ok)
        return failed(r, message, header);

    // The size now matches the header exactly: what is taken below is what the file holds.
    const replay_header &h = r.header;
    const uint32_t blocks = replay_block_count(h.tick_count);
    r.inputs.reserve(h.pilot == replay_pilot::player ? h.tick_count : 0);
    r.checkpoints.reserve(blocks);
    size_t at = replay_header_size(h);
    for (uint32_t b = 0; b < blocks; b++) {
        // A block starting at 136 with n inputs has its checkpoint at 136, its inputs at 144 and
        // its CRC at 144 + n; the next block begins 4 bytes after that.
        const size_t n = block_input_bytes(h, b);
        const size_t crc_at = at + CHECKPOINT_SIZE + n;
        // The message is built from `h` before failed clears the replay that `h` refers to.
        if (crc_of(bytes, at, crc_at) != get(bytes, crc_at, 4))
            return failed(
                r, message,
                {replay_status::damaged, "the replay is damaged in ticks " + ticks_text(b, h)});
        r.checkpoints.push_back(get(bytes, at, 8));
        // For a battle without inputs both ends of this range coincide and nothing is added.
        r.inputs.insert(r.inputs.end(), bytes.begin() + at + CHECKPOINT_SIZE,
                        bytes.begin() + crc_at);
        at = crc_at + BLOCK_CRC_SIZE;
    }
    // After the last block `at` stands on the trailer: magic at +0, block count at +4, whole-file
    // CRC at +8.
    if (std::memcmp(bytes.data() + at, TRAILER_MAGIC, sizeof TRAILER_MAGIC) != 0 ||
        get(bytes, at + 4, 4) != blocks)
        return failed(r, message,
                      {replay_status::damaged, "the replay is damaged: its end is not as written"});
    // Finds what the block checksums cannot: two full blocks that changed places each still match
    // their own CRC, but not this one.
    if (crc_of(bytes, 0, at + 8) != get(bytes, at + 8, 4))
        return failed(r, message,
                      {replay_status::damaged, "the replay is damaged: its checksum differs"});
    return replay_status::ok;
}

replay_status read_replay_file(const char *path, replay &r, std::string &message)
{
    r = replay{};
    replay_header header;
    // A file with an unusable header is turned away after reading only its first bytes, however
    // large it is.
    const replay_status status = read_replay_header_file(path, header, message);
    if (status != replay_status::ok) {
        if (status == replay_status::other_rules)
            r.header = header;
        return status;
    }
    // The header announced a size that matched the file's: read no more than that.
    std::string bytes;
    const file_state state =
        read_regular_file(path, static_cast<long long>(replay_file_size(header)), bytes);
    // The file was readable a moment ago, so a state other than unreadable here means it was
    // replaced or changed size in between.
    if (state != file_state::readable) {
        if (state == file_state::unreadable)
            return unusable(path, state, message);
        message = "the file changed while it was read";
        return replay_status::unreadable;
    }
    // Parses the header again from these bytes instead of reusing the first result, so header and
    // blocks come from the same reading of the file.
    return read_replay_bytes(bytes, r, message);
}

replay_status read_replay_header_file(const char *path, replay_header &header, std::string &message)
{
    header = replay_header{};
    message.clear();
    std::string head;
    long long size = 0;
    // Only as many bytes as the longest header are read, while `size` reports the whole file for
    // the size check.
    const file_state state = read_regular_file_head(path, REPLAY_MAX_HEADER_SIZE, head, size);
    if (state != file_state::readable)
        return unusable(path, state, message);
    // Read into a local because read_header can fill values and then refuse them; the caller's
    // header stays at its defaults unless the status is ok or other_rules.
    replay_header read;
    const header_read result = read_header(head, static_cast<uint64_t>(size), read);
    message = result.message;
    if (result.status == replay_status::ok || result.status == replay_status::other_rules)
        header = read;
    return result.status;
}
