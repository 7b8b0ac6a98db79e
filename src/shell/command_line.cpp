// The game's command line.
#include "shell/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/opponent_count.h"

namespace {

// Decimal digits only (a seed, a count): strtoul would take a sign, blanks and wrap negative numbers.
bool parse_seed(const char *text, unsigned *out)
{
    if (!text || !*text)
        return false;
    for (const char *p = text; *p; p++)
        if (*p < '0' || *p > '9')
            return false;
    errno = 0;
    const unsigned long long v = std::strtoull(text, nullptr, 10);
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
            if (i + 1 >= argc || !parse_seed(argv[i + 1], &n) ||
                n > static_cast<unsigned>(MAX_OPPONENTS) ||
                opponent_count_index(static_cast<int>(n)) < 0)
                return COMMAND_LINE_BAD_OPPONENTS;
            out->opponents = static_cast<int>(n);
            i++;
            continue;
        }
        for (const replay_option &o : replay_options) {
            if (std::strcmp(argv[i], o.name) != 0)
                continue;
            if (i + 1 >= argc || !*argv[i + 1] || out->action != ACTION_GAME)
                return COMMAND_LINE_BAD_REPLAY;
            out->action = o.action;
            out->replay_path = argv[++i];
            break;
        }
    }
    return 0;
}
