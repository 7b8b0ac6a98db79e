// What the game speed gives a player: headless battles in which the player is steered by the
// opponents' decision routine acting late, as a person does, by a reaction time measured in
// real time. At a slower game speed the same real reaction time spans fewer ticks, so the
// player acts on a fresher picture of the battle; the rules themselves are the same at every
// speed. Prints one row per seed and speed. make speed-trial runs it.
// Usage: kestrawn_speed_trial GAME.DAT [SEEDS] [REACTION_MS] [MINUTES] [OPPONENTS]
#include <allegro.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

#include "battle/battle_runner.h"
#include "core/angles.h"
#include "core/data_objects.h"
#include "core/game_speed.h"
#include "core/opponent_count.h"
#include "core/settings.h"
#include "display/game_data.h"
#include "world/world.h"

namespace {

// The routine decides from the battle as it is now; the player's hands follow `delay` ticks
// later. The routine is asked every tick, so its own stream and goal move as they would.
struct late_player {
    battle *b;
    opponent_pilot pilot;
    std::deque<input_set> pending;
    int delay;
};

void act_late(int, input_set *inputs, void *context)
{
    late_player *p = static_cast<late_player *>(context);
    input_set decided = p->pending.empty() ? input_set{} : p->pending.back();
    opponent_pilot_decide(&p->pilot, p->b->w, &decided);
    p->pending.push_back(decided);
    if (static_cast<int>(p->pending.size()) > p->delay) {
        *inputs = p->pending.front();
        p->pending.pop_front();
    }
}

// Ticks of battle that pass in `ms` of real time at `percent` of full speed.
int ticks_in_real_time(int ms, int percent, int logic_framerate)
{
    return static_cast<int>(std::lround(ms / 1000.0 * logic_framerate * percent / 100.0));
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s GAME.DAT [SEEDS] [REACTION_MS] [MINUTES] [OPPONENTS]\n",
                     argv[0]);
        return 2;
    }
    const int seeds = argc > 2 ? std::atoi(argv[2]) : 5;
    const int reaction_ms = argc > 3 ? std::atoi(argv[3]) : 250;
    const int minutes = argc > 4 ? std::atoi(argv[4]) : 10;
    const int opponents = argc > 5 ? std::atoi(argv[5]) : DEFAULT_OPPONENTS;
    if (seeds <= 0 || reaction_ms < 0 || minutes <= 0) {
        std::fprintf(stderr, "%s: SEEDS and MINUTES must be positive, REACTION_MS not negative\n",
                     argv[0]);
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

    const int rate = settings.logic_framerate;
    std::printf("reaction time %d ms of real time, %d opponents\n", reaction_ms, opponents);
    std::printf("speed  seed  late by  survived  result   kills\n");
    for (int speed : game_speeds) {
        double survived_sum = 0;
        int kills_sum = 0, won = 0;
        std::vector<double> survived;
        for (int seed = 1; seed <= seeds; seed++) {
            late_player p{};
            p.delay = ticks_in_real_time(reaction_ms, speed, rate);
            opponent_pilot_start(&p.pilot, static_cast<unsigned>(seed));
            battle b{};
            p.b = &b;
            if (!battle_start(&b, static_cast<unsigned>(seed), PILOT_SCRIPT, act_late, &p,
                              opponents)) {
                std::fprintf(stderr, "%s: seed %d: no world\n", argv[0], seed);
                return 1;
            }
            const int limit = minutes * 60 * rate;
            while (b.tick < limit && b.w->game_over == GAME_RUNNING)
                battle_step(&b);
            const double seconds = static_cast<double>(b.tick) / rate;
            const int kills = b.w->actors[0].kills;
            std::printf("%4d%%  %4d  %4d tk  %7.2f s  %-7s  %5d\n", speed, seed, p.delay, seconds,
                        b.w->game_over == GAME_LOST  ? "lost"
                        : b.w->game_over == GAME_WON ? "won"
                                                     : "running",
                        kills);
            survived_sum += seconds;
            survived.push_back(seconds);
            kills_sum += kills;
            won += b.w->game_over == GAME_WON;
            battle_end(&b);
        }
        std::sort(survived.begin(), survived.end());
        const size_t n = survived.size();
        const double median = n % 2 ? survived[n / 2] : (survived[n / 2 - 1] + survived[n / 2]) / 2;
        std::printf("%4d%%  mean survived %.2f s, median %.2f s, %d won, %d kills in %d battles\n",
                    speed, survived_sum / seeds, median, won, kills_sum, seeds);
    }
    battle_free_data(game_data);
    return 0;
}
