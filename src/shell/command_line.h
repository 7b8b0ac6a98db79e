// The game's command line: `--seed N` fixes the seed of the first New Game.
#pragma once

struct command_line {
    bool has_seed;
    unsigned seed;
};

// Reads the arguments after the program's name; any other argument is left alone, as
// before. 0 on success; -1 when --seed has no whole number from 0 to 4294967295 after it.
int parse_command_line(int argc, const char *const *argv, command_line *out);
