// The replay commands of the real program, with no display: --verify of the shipped attract
// replay and of the corpus, --info, and every kind of unusable file refused with status 2
// and one line saying why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>

#include "core/crc32.h"
#include "file_layout.h"
#include "replay/internal/replay_file.h"

namespace fs = std::filesystem;

namespace {

// Runs the built program through a shell and judges it by its exit status and by what it wrote to
// each output stream. Each test gets a scratch directory with its own copy of the program and its
// data, where run() executes and write() puts the files a test makes up. The tests start from
// recordings in the source tree, which they pass on as they are, damage byte by byte, or decode,
// alter and encode again. Both streams go to fixed file names, so each run replaces the output of
// the one before.
struct outcome {
    int status;
    std::string out, err;
};

std::string slurp(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ReplayCommands : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        // mkdtemp fills in the X's in place, so the pattern has to be a writable array, not a
        // string literal.
        char pattern[] = "/tmp/kestrawn-replay-XXXXXX";
        dir = mkdtemp(pattern);
        for (const char *name : {"kestrawn", "game.dat"})
            fs::copy_file(fs::path(KESTRAWN_BUILD_DIR) / name, dir / name);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The program from the scratch directory without a display, its output kept apart.
    outcome run(const std::string &option, const fs::path &file)
    {
        // The shell changes directory before the program starts, so a relative path would be
        // looked up in the scratch directory.
        const std::string command = "cd '" + dir.string() + "' && env -u DISPLAY ./kestrawn " +
                                    option + " '" + file.string() + "' >out.txt 2>err.txt";
        // std::system gives a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 512. The -1 for anything but a normal exit matches none of the statuses the tests
        // expect.
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out.txt"),
                slurp(dir / "err.txt")};
    }

    fs::path write(const std::string &name, const std::string &bytes)
    {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before a run opens it.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
};

// A header field changed and the header's CRC made good again, where the file's format keeps
// it, so that only the field itself can be refused.
std::string with_header_field(std::string bytes, size_t at, int size, uint32_t value)
{
    layout::put_le(bytes, at, size, value);
    const unsigned format = static_cast<unsigned char>(bytes[8]) | bytes[9] << 8;
    const size_t crc_at = format == 1 ? 132 : format == 2 ? 136 : 144;
    layout::put_le(bytes, crc_at, 4, crc32(bytes.data(), crc_at));
    return bytes;
}

TEST_F(ReplayCommands, TheAttractReplayAndTheCorpusVerify)
{
    const outcome attract = run("--verify", fs::path(KESTRAWN_BUILD_DIR) / "attract.kreplay");
    EXPECT_EQ(attract.status, 0) << attract.err;
    EXPECT_EQ(attract.out.rfind("ok: ", 0), 0u) << attract.out;
    EXPECT_EQ(attract.err, "") << "the attract replay matches the game.dat built with it";
    std::printf("attract replay: %s", attract.out.c_str());

    const fs::path corpus = fs::path(KESTRAWN_SOURCE_DIR) / "tests/replays/inputs-60.kreplay";
    const outcome ok = run("--verify", corpus);
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out.rfind("ok: 900 ticks, ", 0), 0u) << ok.out;

    const outcome info = run("--info", corpus);
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("seed: 4\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("opponents: 64\n"), std::string::npos) << "a replay of format 1";
    EXPECT_NE(info.out.find("tick rate: 60 per second\n"), std::string::npos) << info.out;
}

TEST_F(ReplayCommands, AChangedInputIsOutOfSyncWithStatusOne)
{
    const std::string good =
        slurp(fs::path(KESTRAWN_SOURCE_DIR) / "tests/replays/inputs-100.kreplay");
    replay r;
    std::string message;
    ASSERT_EQ(read_replay_bytes(good, r, message), replay_status::ok) << message;
    // A turn taken or left out in tick 450: caught at the checkpoint after tick 499.
    uint8_t &byte = r.inputs[450];
    // Flips the pair to a different value whatever was recorded: 1 becomes 0, while 0, 2 and 3
    // become 1. The other six bits stay.
    const uint8_t turns = byte & 3u;  // left, right
    byte = static_cast<uint8_t>((byte & ~3u) | (turns == 1u ? 0u : 1u));
    std::string bytes;
    // Encoding the whole replay again keeps the file well formed, so the run gets as far as
    // playing it and ends with 1, not the 2 of an unusable file.
    ASSERT_TRUE(write_replay_bytes(r, bytes));
    const outcome o = run("--verify", write("changed.kreplay", bytes));
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(o.out, "out of sync at tick 500\n");
}

// Headers that claim another battle than the one their inputs play, with every checksum right:
// each is out of sync, naming the field and both values; a sound take-over verifies.
TEST_F(ReplayCommands, AHeaderThatLiesIsOutOfSyncNamingTheField)
{
    replay r;
    std::string message;
    ASSERT_EQ(
        read_replay_bytes(slurp(fs::path(KESTRAWN_SOURCE_DIR) / "tests/replays/inputs-60.kreplay"),
                          r, message),
        replay_status::ok)
        << message;
    const replay_header h = r.header;
    ASSERT_EQ(h.result, replay_result::lost);
    ASSERT_EQ(h.kills, 0u);
    const int end = h.end_tick;
    ASSERT_GT(end, 100);
    const std::string e = std::to_string(end);
    struct lie {
        const char *what;
        void (*change)(replay_header &, int end);
        std::string said;  // what --verify prints; status 1 unless it begins with "ok"
    };
    const lie lies[] = {
        {"won with 999 kills",
         [](replay_header &x, int) {
             x.result = replay_result::won;
             x.kills = 999;
         },
         "out of sync at tick 900: result: won in the header, lost as played\n"},
        {"999 kills", [](replay_header &x, int) { x.kills = 999; },
         "out of sync at tick 900: kills: 999 in the header, 0 as played\n"},
        {"a later end", [](replay_header &x, int end) { x.end_tick = end + 50; },
         "out of sync at tick " + std::to_string(end + 1) +
             ": end tick: " + std::to_string(end + 50) + " in the header, " + e + " as played\n"},
        {"an earlier end", [](replay_header &x, int end) { x.end_tick = end - 50; },
         "out of sync at tick " + std::to_string(end - 49) +
             ": end tick: " + std::to_string(end - 50) + " in the header, later as played\n"},
        {"no end",
         [](replay_header &x, int) {
             x.end_tick = REPLAY_NO_END_TICK;
             x.result = replay_result::running;
         },
         "out of sync at tick " + std::to_string(end + 1) + ": end tick: none in the header, " + e +
             " as played\n"},
        {"taken over after the end", [](replay_header &x, int end) { x.taken_over_at = end + 10; },
         "out of sync at tick " + std::to_string(end + 11) + ": take-over tick: " +
             std::to_string(end + 10) + " in the header, after the battle's end as played\n"},
        {"taken over while it ran", [](replay_header &x, int) { x.taken_over_at = 100; },
         "ok: 900 ticks, lost at "},
        // Fewer opponents dead than fought; the battle's own figure is not known here.
        {"outlasted", [](replay_header &x, int) { x.outlasted = 7; },
         "out of sync at tick 900: outlasted: 7 in the header, "},
        // The battle is built with the opponents the header names: it plays differently.
        {"16 opponents", [](replay_header &x, int) { x.opponents = 16; }, "out of sync at tick "},
    };
    for (const lie &l : lies) {
        SCOPED_TRACE(l.what);
        replay forged = r;
        l.change(forged.header, end);
        std::string bytes;
        ASSERT_TRUE(write_replay_bytes(forged, bytes));
        const outcome o = run("--verify", write("forged.kreplay", bytes));
        const bool whole_line = l.said.back() == '\n';
        EXPECT_EQ(o.status, l.said.rfind("ok", 0) == 0 ? 0 : 1) << o.out << o.err;
        if (whole_line)
            EXPECT_EQ(o.out, l.said);
        else
            EXPECT_EQ(o.out.rfind(l.said, 0), 0u) << o.out;
        EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 1) << o.out;
    }
}

// A name holding a line break stays on one line, the break written as \n.
TEST_F(ReplayCommands, ANameWithALineBreakStaysOnOneLine)
{
    const fs::path odd = write("odd\nok: 900 ticks\x1b[2J.kreplay", "not a replay");
    for (const char *option : {"--verify", "--info"}) {
        SCOPED_TRACE(option);
        const outcome o = run(option, odd);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        EXPECT_NE(o.err.find("odd\\nok: 900 ticks\\x1B[2J.kreplay: "), std::string::npos) << o.err;
    }
}

TEST_F(ReplayCommands, UnusableFilesAreRefusedWithOneLine)
{
    const std::string good =
        slurp(fs::path(KESTRAWN_SOURCE_DIR) / "tests/replays/inputs-100.kreplay");
    ASSERT_GT(good.size(), 400u);
    std::string header_bit = good, block_bit = good;
    header_bit[20] ^= 0x10;
    block_bit[300] ^= 0x01;
    fs::create_directory(dir / "a_directory");
    ASSERT_EQ(mkfifo((dir / "a_fifo").c_str(), 0600), 0);
    struct case_ {
        const char *what;
        fs::path file;
        const char *says = nullptr;  // what the line must name, where one field is at fault
    };
    const case_ cases[] = {
        {"missing", dir / "no_such.kreplay"},
        {"directory", dir / "a_directory"},
        {"fifo", dir / "a_fifo"},
        {"empty", write("empty", "")},
        {"not a replay", write("text", "hello, this is not a replay at all\n")},
        {"cut in the header", write("cut1", good.substr(0, 60))},
        {"cut in a block", write("cut2", good.substr(0, good.size() - 200))},
        {"flipped header bit", write("bit1", header_bit)},
        {"flipped block bit", write("bit2", block_bit)},
        {"newer format", write("newer",
                               [&] {
                                   std::string b = good;
                                   layout::put_le(b, 8, 2, 9);
                                   return b;
                               }())},
        {"other rules", write("rules", with_header_field(good, 12, 4, 999)), "rules version 999"},
        {"absurd tick count", write("long", with_header_field(good, 96, 4, 0xFFFFFFF0u))},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.what);
        const outcome o = run("--verify", c.file);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        ASSERT_FALSE(o.err.empty());
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
        if (c.says) {
            EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        }
    }
}

// The battle's pictures come from the game.dat beside the program, wherever it is started
// from: the attract battle, whose bursts depend on them, verifies from the root too.
TEST_F(ReplayCommands, TheAnswerIsTheSameFromAnyDirectory)
{
    const fs::path attract = fs::path(KESTRAWN_BUILD_DIR) / "attract.kreplay";
    for (const char *option : {"--verify", "--info"}) {
        SCOPED_TRACE(option);
        const outcome here = run(option, attract);
        const std::string command = "cd / && env -u DISPLAY '" + (dir / "kestrawn").string() +
                                    "' " + option + " '" + attract.string() + "' >'" +
                                    (dir / "out.txt").string() + "' 2>'" +
                                    (dir / "err.txt").string() + "'";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, here.status);
        EXPECT_EQ(slurp(dir / "out.txt"), here.out);
        EXPECT_EQ(slurp(dir / "err.txt"), here.err);
    }
}

}  // namespace
