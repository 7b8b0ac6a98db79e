// Replays made at build time: the attract replay shipped with the game (the opponents'
// routine steering the player through a long battle) and the small test corpus, each battle
// recorded through the game's own recorder. With --search it lists how long the battles of
// a range of seeds last, to choose the attract replay's seed.
// Usage: kestrawn_make_replay GAME.DAT attract SEED OUT
//        kestrawn_make_replay GAME.DAT corpus DIR
//        kestrawn_make_replay GAME.DAT search FIRST LAST
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "battle/battle_runner.h"
#include "battle/battle_tick.h"
#include "battle/opponent_pilot.h"
#include "battle/world_setup.h"
#include "core/angles.h"
#include "core/data_objects.h"
#include "core/settings.h"
#include "replay/internal/replay_file.h"
#include "replay/internal/replay_identity.h"
#include "replay/internal/replay_recorder.h"
#include "world/world.h"

namespace {

constexpr int MAX_MINUTES = 20;           // an attract battle is cut there
constexpr int SECONDS_AFTER_THE_END = 4;  // the last explosion and the result, shown
// Replays carry a fixed date so that a build makes the same bytes every time.
constexpr int64_t RECORDED_AT = 1797000000;  // 2026-12-11

uint64_t data_hash_of(const char *path)
{
    uint64_t h = 0;
    return hash_data_file(path, h) ? h : 0;
}

// Held inputs that change every few ticks, from a generator of the corpus's own.
void scripted_inputs(uint32_t &state, int tick, input_set *in)
{
    if (tick % 6 != 0)
        return;
    state = state * 1103515245u + 12345u;
    for (int i = 0; i < INPUT_COUNT; i++)
        in->held[i] = (state >> (8 + i)) & 1;
    in->held[INPUT_UP] |= (state >> 20) & 1;
}

// Plays `seed` at `rate` with the given pilot for at most `ticks` ticks, or until the game
// has been over for a few seconds when `stop_after_end`.
replay record(unsigned seed, int rate, replay_pilot pilot, int ticks, bool stop_after_end,
              uint64_t data_hash)
{
    world *w = battle_world_create(seed, DEFAULT_OPPONENTS, {rate, game_data}, nullptr, nullptr);
    if (!w) {
        std::fprintf(stderr, "kestrawn_make_replay: out of memory\n");
        std::exit(1);
    }
    replay_recorder rec;
    replay_recorder_begin(&rec, w, pilot, static_cast<uint32_t>(rate), data_hash);
    opponent_pilot own;
    opponent_pilot_start(&own, seed);
    uint32_t script_state = seed;
    input_set in{};
    int end_left = SECONDS_AFTER_THE_END * rate;
    for (int t = 0; t < ticks; t++) {
        if (pilot == replay_pilot::opponents) {
            in = input_set{};
            opponent_pilot_decide(&own, w, &in);
        } else {
            scripted_inputs(script_state, t, &in);
        }
        const input_set *given = w->game_over == GAME_RUNNING ? &in : nullptr;
        battle_tick(w, given);
        replay_recorder_tick(&rec, w, given);
        if (stop_after_end && w->game_over != GAME_RUNNING && --end_left == 0)
            break;
    }
    replay r = replay_recorder_replay(&rec, w, RECORDED_AT);
    battle_world_destroy(w);
    return r;
}

int write(const std::string &path, const replay &r)
{
    const int error = write_replay_file(path.c_str(), r);
    if (error != 0) {
        std::fprintf(stderr, "kestrawn_make_replay: %s: %s\n", path.c_str(), std::strerror(error));
        return 1;
    }
    return 0;
}

int usage(const char *name)
{
    std::fprintf(stderr, "usage: %s GAME.DAT attract SEED OUT | corpus DIR | search FIRST LAST\n",
                 name);
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return usage(argv[0]);
    install_allegro(SYSTEM_NONE, &errno, atexit);
    settings = default_settings();
    build_angle_tables();
    const int conversion = get_color_conversion();
    set_color_conversion(COLORCONV_NONE);
    game_data = battle_load_data(argv[1]);
    set_color_conversion(conversion);
    const uint64_t hash = data_hash_of(argv[1]);
    const std::string mode = argv[2];

    if (mode == "attract" && argc == 5) {
        const replay r = record(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)), 100,
                                replay_pilot::opponents, MAX_MINUTES * 60 * 100, true, hash);
        return write(argv[4], r);
    }
    if (mode == "corpus" && argc == 4) {
        // Short battles, each a different way through the rules: the player's inputs at two
        // rates, and the opponents' routine at the controls until the battle is over.
        struct entry {
            const char *name;
            unsigned seed;
            int rate;
            replay_pilot pilot;
            int ticks;
        };
        const entry corpus[] = {
            {"inputs-100.kreplay", 3, 100, replay_pilot::player, 1250},
            {"inputs-60.kreplay", 4, 60, replay_pilot::player, 900},
            {"routine-100.kreplay", 77, 100, replay_pilot::opponents, 2000},
        };
        int status = 0;
        for (const entry &e : corpus)
            status |= write(std::string(argv[3]) + "/" + e.name,
                            record(e.seed, e.rate, e.pilot, e.ticks, false, hash));
        return status;
    }
    if (mode == "search" && argc == 5) {
        const int first = std::atoi(argv[3]), last = std::atoi(argv[4]);
        for (int seed = first; seed <= last; seed++) {
            const replay r = record(static_cast<unsigned>(seed), 100, replay_pilot::opponents,
                                    MAX_MINUTES * 60 * 100, true, hash);
            std::printf("%d %d %d %u\n", seed, r.header.end_tick, static_cast<int>(r.header.result),
                        r.header.kills);
            std::fflush(stdout);
        }
        return 0;
    }
    return usage(argv[0]);
}
