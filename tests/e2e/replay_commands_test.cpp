// The replay commands of the real program, with no display: --verify of the shipped attract
// replay and of the corpus, --info, and every kind of unusable file refused with status 2
// and one line saying why.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>

#include "core/crc32.h"
#include "file_layout.h"
#include "replay/replay_file.h"

namespace fs = std::filesystem;

namespace {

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
        char pattern[] = "/tmp/kestrawn-replay-XXXXXX";
        dir = mkdtemp(pattern);
        for (const char *name : {"kestrawn", "game.dat"})
            fs::copy_file(fs::path(KESTRAWN_BUILD_DIR) / name, dir / name);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The program from the scratch directory without a display, its output kept apart.
    outcome run(const std::string &option, const fs::path &file)
    {
        const std::string command = "cd '" + dir.string() + "' && env -u DISPLAY ./kestrawn " +
                                    option + " '" + file.string() + "' >out.txt 2>err.txt";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out.txt"),
                slurp(dir / "err.txt")};
    }

    fs::path write(const std::string &name, const std::string &bytes)
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
};

std::string with_header_field(std::string bytes, size_t at, int size, uint32_t value)
{
    layout::put_le(bytes, at, size, value);
    layout::put_le(bytes, 128, 4, crc32(bytes.data(), 128));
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
    const uint8_t turns = byte & 3u;  // left, right
    byte = static_cast<uint8_t>((byte & ~3u) | (turns == 1u ? 0u : 1u));
    std::string bytes;
    ASSERT_TRUE(write_replay_bytes(r, bytes));
    const outcome o = run("--verify", write("changed.kreplay", bytes));
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(o.out, "out of sync at tick 500\n");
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
                                   layout::put_le(b, 8, 2, 2);
                                   return b;
                               }())},
        {"other rules", write("rules", with_header_field(good, 12, 4, 999))},
        {"absurd tick count", write("long", with_header_field(good, 96, 4, 0xFFFFFFF0u))},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.what);
        const outcome o = run("--verify", c.file);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        ASSERT_FALSE(o.err.empty());
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    }
}

}  // namespace
