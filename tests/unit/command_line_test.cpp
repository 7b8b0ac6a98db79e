// The game's command line: the seed and the opponents of the first New Game, the replay
// commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_line.h"

namespace {

// Table-driven checks of parse_command_line: each row is a full argument list, program name first,
// with the return value it must give. The parser reports through that value and a command_line it
// fills in; the seed, opponents, action and path are compared after a 0 result, and the unknown
// argument after any other. Expected outputs in the remaining rows are therefore only fillers. The
// loops use EXPECT checks, so one bad row does not hide the later ones.
TEST(CommandLine, ReadsTheSeedAndRefusesAnythingElseAfterIt)
{
    struct case_ {
        std::vector<const char *> args;
        int result;
        bool has_seed;
        unsigned seed;
    };
    // The limit is on the value, not on its length: 4294967295 is the largest 32-bit unsigned
    // number and passes, one more must be refused instead of wrapping to 0, yet the eleven digits
    // of 00000000001 are read as 1. A sign is refused even before a number that would fit.
    const case_ cases[] = {
        {{"kestrawn"}, 0, false, 0},
        {{"kestrawn", "--seed", "2024"}, 0, true, 2024},
        {{"kestrawn", "--seed", "0"}, 0, true, 0},
        {{"kestrawn", "--seed", "4294967295"}, 0, true, 4294967295u},
        {{"kestrawn", "--seed"}, -1, false, 0},
        {{"kestrawn", "--seed", "4294967296"}, -1, false, 0},
        {{"kestrawn", "--seed", "-1"}, -1, false, 0},
        {{"kestrawn", "--seed", "+5"}, -1, false, 0},
        {{"kestrawn", "--seed", "12a"}, -1, false, 0},
        {{"kestrawn", "--seed", ""}, -1, false, 0},
        {{"kestrawn", "--seed", "00000000001"}, 0, true, 1},
        {{"kestrawn", "--seed", "99999999999999999999999"}, -1, false, 0},
    };
    for (const case_ &c : cases) {
        // Starts with has_seed true and seed 99, so the row without arguments passes only if the
        // parser itself resets both to false and 0.
        command_line cl{true, 99, ACTION_GAME, nullptr, nullptr, 0};
        const int result = parse_command_line(static_cast<int>(c.args.size()), c.args.data(), &cl);
        const std::string what = c.args.size() > 2 ? c.args[2] : "(none)";
        EXPECT_EQ(result, c.result) << what;
        if (result == 0) {
            EXPECT_EQ(cl.has_seed, c.has_seed) << what;
            EXPECT_EQ(cl.seed, c.seed) << what;
        }
    }
}

TEST(CommandLine, ReadsOneReplayCommandWithItsFile)
{
    struct case_ {
        std::vector<const char *> args;
        int result;
        int action;
        const char *path;
    };
    // The word after a replay command is its file even when it looks like an option, so --verify
    // --seed succeeds. In the last row "a" is already the file, so --seed is an option again and
    // fails for want of a value. An empty name counts as a missing one, and a second command is
    // refused even for the same file.
    const case_ cases[] = {
        {{"kestrawn", "--play", "a.kreplay"}, 0, ACTION_PLAY, "a.kreplay"},
        {{"kestrawn", "--verify", "--seed"}, 0, ACTION_VERIFY, "--seed"},  // a file's name
        {{"kestrawn", "--seed", "3", "--info", "b"}, 0, ACTION_INFO, "b"},
        {{"kestrawn", "--verify"}, COMMAND_LINE_BAD_REPLAY, 0, nullptr},
        {{"kestrawn", "--info", ""}, COMMAND_LINE_BAD_REPLAY, 0, nullptr},
        {{"kestrawn", "--play", "a", "--verify", "a"}, COMMAND_LINE_BAD_REPLAY, 0, nullptr},
        {{"kestrawn", "--info", "a", "--seed"}, COMMAND_LINE_BAD_SEED, 0, nullptr},
    };
    for (const case_ &c : cases) {
        command_line cl{};
        const int result = parse_command_line(static_cast<int>(c.args.size()), c.args.data(), &cl);
        // Every row here needs at least two arguments, as args[1] labels the failure.
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(result, c.result);
        if (result == 0) {
            EXPECT_EQ(cl.action, c.action);
            EXPECT_STREQ(cl.replay_path, c.path);
        }
    }
}

// Help and version win over anything else given; any argument the game does not know is
// named back, the first one found.
TEST(CommandLine, AsksForHelpOrVersionAndNamesAnUnknownArgument)
{
    struct case_ {
        std::vector<const char *> args;
        int result;
        int action;
        const char *unknown;
    };
    // Help and version also win over errors: a malformed seed or an unknown option beside them
    // still gives 0. In the last row --help is not taken as the file of --info, unlike --seed
    // after --verify in the test above. Option names are case-sensitive, so --Seed is unknown.
    const case_ cases[] = {
        {{"kestrawn", "--help"}, 0, ACTION_HELP, nullptr},
        {{"kestrawn", "-h"}, 0, ACTION_HELP, nullptr},
        {{"kestrawn", "--version"}, 0, ACTION_VERSION, nullptr},
        {{"kestrawn", "--seed", "x", "--version"}, 0, ACTION_VERSION, nullptr},
        {{"kestrawn", "--bogus", "--help"}, 0, ACTION_HELP, nullptr},
        {{"kestrawn", "-x", "--seed", "7"}, COMMAND_LINE_UNKNOWN, 0, "-x"},
        {{"kestrawn", "--seed", "7", "other"}, COMMAND_LINE_UNKNOWN, 0, "other"},
        {{"kestrawn", "--Seed", "7"}, COMMAND_LINE_UNKNOWN, 0, "--Seed"},
        {{"kestrawn", "--info", "--help"}, 0, ACTION_HELP, nullptr},
    };
    for (const case_ &c : cases) {
        command_line cl{};
        const int result = parse_command_line(static_cast<int>(c.args.size()), c.args.data(), &cl);
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(result, c.result);
        if (result == 0)
            EXPECT_EQ(cl.action, c.action);
        else
            EXPECT_STREQ(cl.unknown, c.unknown);
    }
}

TEST(CommandLine, ReadsTheOpponentsOfTheFirstBattleOnlyAsTheMenuOffersThem)
{
    // Only 8, 16, 32 and 64 pass, matched by value, so 008 counts as 8. With no option the result
    // is 0 opponents, but an explicit 0 is refused. 4294967304 would become 8 if cut to 32 bits,
    // so it catches a missing overflow check.
    const struct {
        std::vector<const char *> args;
        int result;
        int opponents;
    } cases[] = {
        {{"kestrawn"}, 0, 0},
        {{"kestrawn", "--opponents", "8"}, 0, 8},
        {{"kestrawn", "--opponents", "16", "--seed", "4"}, 0, 16},
        {{"kestrawn", "--seed", "4", "--opponents", "32"}, 0, 32},
        {{"kestrawn", "--opponents", "64"}, 0, 64},
        {{"kestrawn", "--opponents", "008"}, 0, 8},
        {{"kestrawn", "--opponents"}, COMMAND_LINE_BAD_OPPONENTS, 0},
        {{"kestrawn", "--opponents", ""}, COMMAND_LINE_BAD_OPPONENTS, 0},
        {{"kestrawn", "--opponents", "0"}, COMMAND_LINE_BAD_OPPONENTS, 0},
        {{"kestrawn", "--opponents", "12"}, COMMAND_LINE_BAD_OPPONENTS, 0},
        {{"kestrawn", "--opponents", "65"}, COMMAND_LINE_BAD_OPPONENTS, 0},
        {{"kestrawn", "--opponents", "-8"}, COMMAND_LINE_BAD_OPPONENTS, 0},
        {{"kestrawn", "--opponents", "4294967304"}, COMMAND_LINE_BAD_OPPONENTS, 0},  // 8 + 2^32
        {{"kestrawn", "--opponents", "eight"}, COMMAND_LINE_BAD_OPPONENTS, 0},
    };
    for (const auto &c : cases) {
        command_line cl{};
        const int result = parse_command_line(static_cast<int>(c.args.size()), c.args.data(), &cl);
        const std::string what = c.args.size() > 2 ? c.args[2] : "(none)";
        EXPECT_EQ(result, c.result) << what;
        if (result == 0) {
            EXPECT_EQ(cl.opponents, c.opponents) << what;
        }
    }
}

}  // namespace
