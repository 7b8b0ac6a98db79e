// The game's command line.
#include "shell/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/opponent_count.h"

#ifndef KESTRAWN_VERSION
// Used only when the build defines no KESTRAWN_VERSION of its own. print_version hands it to a %s,
// so a value from the build must be a string literal too.
#define KESTRAWN_VERSION "unknown"
#endif

namespace {

// Decimal digits only (a seed, a count): strtoul would take a sign, blanks and wrap negative
// numbers.
bool parse_seed(const char *text, unsigned *out)
{
    // Empty text must be refused here: the digit loop would let it through and strtoull would read
    // it as 0.
    if (!text || !*text)
        return false;
    for (const char *p = text; *p; p++)
        if (*p < '0' || *p > '9')
            return false;
    // strtoull reports an overflow through errno but never clears it, so a value left by an
    // earlier call would refuse a good number.
    errno = 0;
    const unsigned long long v = std::strtoull(text, nullptr, 10);
    // The wider type makes numbers past 32 bits visible: 4294967296 is read without an error and
    // refused here, where the cast alone would turn it into 0.
    if (errno != 0 || v > 4294967295ull)
        return false;
    *out = static_cast<unsigned>(v);
    return true;
}

}  // namespace

int parse_command_line(int argc, const char *const *argv, command_line *out)
{
    struct replay_option {
        const char *name;
        int action;
    };
    static const replay_option replay_options[] = {
        {"--play", ACTION_PLAY}, {"--verify", ACTION_VERIFY}, {"--info", ACTION_INFO}};

    out->has_seed = false;
    out->opponents = 0;
    out->seed = 0;
    out->action = ACTION_GAME;
    out->replay_path = nullptr;
    out->unknown = nullptr;
    // A pass of its own before any value is read, so `--seed x --help` gives the help and not a
    // bad seed.
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0 ||
            std::strcmp(argv[i], "--version") == 0) {
            // The third character decides: 'v' in --version, 'h' in --help, and the terminating
            // zero in -h, which therefore counts as help.
            out->action = argv[i][2] == 'v' ? ACTION_VERSION : ACTION_HELP;
            return 0;
        }
    }
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--seed") == 0) {
            if (i + 1 >= argc || !parse_seed(argv[i + 1], &out->seed))
                return COMMAND_LINE_BAD_SEED;
            out->has_seed = true;
            i++;
            continue;
        }
        if (std::strcmp(argv[i], "--opponents") == 0) {
            unsigned n = 0;
            // The upper bound is checked while n is still unsigned: 4294967295 passes parse_seed
            // and would become negative in the cast. The index lookup then refuses counts in range
            // that are not on offer.
            if (i + 1 >= argc || !parse_seed(argv[i + 1], &n) ||
                n > static_cast<unsigned>(MAX_OPPONENTS) ||
                opponent_count_index(static_cast<int>(n)) < 0)
                return COMMAND_LINE_BAD_OPPONENTS;
            out->opponents = static_cast<int>(n);
            i++;
            continue;
        }
        const replay_option *option = nullptr;
        for (const replay_option &o : replay_options)
            if (std::strcmp(argv[i], o.name) == 0)
                option = &o;
        if (!option) {
            out->unknown = argv[i];
            return COMMAND_LINE_UNKNOWN;
        }
        // An action other than ACTION_GAME means a replay option was already taken, so a second
        // one is refused, even the same one repeated.
        if (i + 1 >= argc || !*argv[i + 1] || out->action != ACTION_GAME)
            return COMMAND_LINE_BAD_REPLAY;
        out->action = option->action;
        // The path is not copied: it points into argv, which must outlive the result.
        out->replay_path = argv[++i];
    }
    return 0;
}

void print_usage(FILE *to)
{
    std::fputs("usage: kestrawn [--seed N] [--opponents N] [--play FILE]\n"
               "       kestrawn --verify FILE | --info FILE\n"
               "       kestrawn --help | --version\n"
               "\n"
               "  --seed N       the first New Game's battle from seed N (0 to 4294967295)\n"
               "  --opponents N  the first New Game against N opponents (8, 16, 32 or 64)\n"
               "  --play FILE    start in the replay FILE\n"
               "  --verify FILE  play the replay FILE without a screen and say whether it agrees\n"
               "  --info FILE    print the header of the replay FILE\n"
               "  --help         print this and end\n"
               "  --version      print the version and end\n",
               to);
}

void print_version(FILE *to)
{
    std::fprintf(to, "kestrawn %s\n", KESTRAWN_VERSION);
}
