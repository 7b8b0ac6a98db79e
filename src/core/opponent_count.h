// How many opponents a battle is fought against: the choices the System settings row, the
// command line and a replay's header accept. 64 is the designed battle and the default.
#pragma once

constexpr int OPPONENT_CHOICES = 4;
constexpr int opponent_counts[OPPONENT_CHOICES] = {8, 16, 32, 64};
constexpr int DEFAULT_OPPONENTS = 64;
constexpr int MAX_OPPONENTS = 64;

// The position of `n` in opponent_counts, or -1 when it is not offered.
constexpr int opponent_count_index(int n)
{
    for (int i = 0; i < OPPONENT_CHOICES; i++)
        if (opponent_counts[i] == n)
            return i;
    return -1;
}
