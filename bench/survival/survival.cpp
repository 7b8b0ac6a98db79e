// How hard the battle is: headless battles in which the player is driven by the opponents'
// own decision routine, one per seed, each until the player dies, wins or the time runs
// out. Prints each battle and the median time survived. make survival runs it.
// Usage: kestrawn_survival GAME.DAT [SEEDS] [MINUTES] [OPPONENTS]
#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "battle/battle_runner.h"
#include "core/angles.h"
#include "core/data_objects.h"
#include "core/opponent_count.h"
#include "core/settings.h"
#include "display/game_data.h"
#include "display/graphics.h"
#include "world/world.h"

namespace {

struct outcome {
    double seconds;  // game time survived (or played, for a win or the time limit)
    int result;      // world::game_over: 0 still running at the limit, 1 lost, 2 won
    int kills;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s GAME.DAT [SEEDS] [MINUTES] [OPPONENTS]\n", argv[0]);
        return 2;
    }
    const int seeds = argc > 2 ? std::atoi(argv[2]) : 100;
    const int minutes = argc > 3 ? std::atoi(argv[3]) : 10;
    const int opponents = argc > 4 ? std::atoi(argv[4]) : DEFAULT_OPPONENTS;
    if (seeds <= 0 || minutes <= 0) {
        std::fprintf(stderr, "%s: SEEDS and MINUTES must be positive\n", argv[0]);
        return 2;
    }
    if (opponent_count_index(opponents) < 0) {
        std::fprintf(stderr, "%s: OPPONENTS must be 8, 16, 32 or 64\n", argv[0]);
        return 2;
    }
    install_allegro(SYSTEM_NONE, &errno, atexit);
    settings = default_settings();
    build_angle_tables();
    use_game_data(battle_load_data(argv[1]));

    const int tick_limit = minutes * 60 * settings.logic_framerate;
    std::vector<outcome> outcomes;
    std::printf("%d opponents\nseed  seconds  result   kills\n", opponents);
    for (int seed = 1; seed <= seeds; seed++) {
        battle b{};
        if (!battle_start(&b, static_cast<unsigned>(seed), PILOT_OPPONENT_SHARED_STREAM, nullptr,
                          nullptr, opponents)) {
            std::fprintf(stderr, "%s: seed %d: no world\n", argv[0], seed);
            return 1;
        }
        while (b.tick < tick_limit && b.w->game_over == GAME_RUNNING)
            battle_step(&b);
        const outcome o{static_cast<double>(b.tick) / settings.logic_framerate, b.w->game_over,
                        b.w->actors[0].kills};
        battle_end(&b);
        outcomes.push_back(o);
        std::printf("%4d  %7.1f  %-7s  %5d\n", seed, o.seconds,
                    o.result == 1   ? "lost"
                    : o.result == 2 ? "won"
                                    : "running",
                    o.kills);
    }

    std::vector<double> survived, kills;
    int lost = 0, won = 0;
    for (const outcome &o : outcomes) {
        survived.push_back(o.seconds);
        kills.push_back(o.kills);
        lost += o.result == 1;
        won += o.result == 2;
    }
    std::printf("%d battles: %d lost, %d won, %d still running after %d minutes\n", seeds, lost,
                won, seeds - lost - won, minutes);
    std::printf(
        "median time survived: %.1f s (shortest %.1f s, longest %.1f s); median kills %.1f of %d\n",
        median(survived), *std::min_element(survived.begin(), survived.end()),
        *std::max_element(survived.begin(), survived.end()), median(kills), opponents);
    battle_free_data(game_data);
    return 0;
}
