// The game's command line: `--seed N` fixes the seed of the first New Game and
// `--opponents N` its opponents; `--play FILE`
// starts in a replay, `--verify FILE` checks one without a screen, `--info FILE` prints its
// header.
#pragma once

enum command_action {
    ACTION_GAME = 0,  // the game as usual
    ACTION_PLAY,      // the game, straight into the replay of `replay_path`
    ACTION_VERIFY,    // play `replay_path` headless and say whether it agrees
    ACTION_INFO,      // print `replay_path`'s header
};

struct command_line {
    bool has_seed;
    unsigned seed;
    int action;               // a command_action
    const char *replay_path;  // the FILE of --play, --verify or --info; null otherwise
    int opponents;            // of the first New Game: one of opponent_counts, 0 when not given
};

constexpr int COMMAND_LINE_BAD_SEED = -1;
constexpr int COMMAND_LINE_BAD_REPLAY = -2;
constexpr int COMMAND_LINE_BAD_OPPONENTS = -3;

// Reads the arguments after the program's name; any other argument is left alone, as
// before. 0 on success; COMMAND_LINE_BAD_SEED when --seed has no whole number from 0 to
// 4294967295 after it; COMMAND_LINE_BAD_OPPONENTS when --opponents has not 8, 16, 32 or 64
// after it; COMMAND_LINE_BAD_REPLAY when --play, --verify or --info has no file
// after it, or more than one of them is given.
int parse_command_line(int argc, const char *const *argv, command_line *out);
