// The game's command line: `--seed N` fixes the seed of the first New Game and
// `--opponents N` its opponents; `--play FILE`
// starts in a replay, `--verify FILE` checks one without a screen, `--info FILE` prints its
// header; `--help` and `--version` say what they say and end.
#pragma once

#include <cstdio>

enum command_action {
    ACTION_GAME = 0,  // the game as usual
    ACTION_PLAY,      // the game, straight into the replay of `replay_path`
    ACTION_VERIFY,    // play `replay_path` headless and say whether it agrees
    ACTION_INFO,      // print `replay_path`'s header
    ACTION_HELP,      // print the usage
    ACTION_VERSION,   // print the version
};

struct command_line {
    bool has_seed;
    unsigned seed;
    int action;               // a command_action
    const char *replay_path;  // the FILE of --play, --verify or --info; null otherwise
    const char *unknown;      // the argument not understood, for COMMAND_LINE_UNKNOWN
    int opponents;            // of the first New Game: one of opponent_counts, 0 when not given
};

constexpr int COMMAND_LINE_BAD_SEED = -1;
constexpr int COMMAND_LINE_BAD_REPLAY = -2;
constexpr int COMMAND_LINE_BAD_OPPONENTS = -3;
constexpr int COMMAND_LINE_UNKNOWN = -4;

// Reads the arguments after the program's name. 0 on success; --help or --version anywhere
// asks for that alone. COMMAND_LINE_BAD_SEED when --seed has no whole number from 0 to
// 4294967295 after it; COMMAND_LINE_BAD_OPPONENTS when --opponents has not 8, 16, 32 or 64
// after it; COMMAND_LINE_BAD_REPLAY when --play, --verify or --info has no file after it, or
// more than one of them is given; COMMAND_LINE_UNKNOWN for any other argument.
int parse_command_line(int argc, const char *const *argv, command_line *out);

// The usage lines, for --help and after a command line that was not understood.
void print_usage(FILE *to);
// "kestrawn VERSION", for --version.
void print_version(FILE *to);
