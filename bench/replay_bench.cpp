// Replays: the cost of recording one tick of a normal battle (the input byte, and a checkpoint
// every 100th tick), which must stay under 1 % of BM_battle_tick_normal, the time --verify
// takes per minute of battle played, and the ticks per processor second of the golden
// replays (the corpus and the attract battle) played against their checkpoints.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "battle/battle_runner.h"
#include "bench_data.h"
#include "replay/internal/replay_file.h"
#include "replay/internal/replay_player.h"
#include "replay/internal/replay_recorder.h"
#include "replay/internal/replay_verify.h"
#include "world/world.h"

namespace {

constexpr unsigned SEED = 2024;
constexpr int WARM_UP_TICKS = 1500;  // as the normal tick's benchmark: fights begun

void BM_record_tick_normal(benchmark::State &state)
{
    load_bench_data();
    battle b;
    battle_start(&b, SEED, PILOT_OPPONENT_SHARED_STREAM);
    battle_run(&b, WARM_UP_TICKS);
    replay_recorder rec;
    replay_recorder_begin(&rec, b.w, replay_pilot::player, 100, 0);
    int recorded = 0;
    for (auto _ : state) {
        replay_recorder_tick(&rec, b.w, &b.input);
        // A long run would reach the longest replay; start again well before it.
        if (++recorded == 1000000) {
            state.PauseTiming();
            replay_recorder_begin(&rec, b.w, replay_pilot::player, 100, 0);
            recorded = 0;
            state.ResumeTiming();
        }
    }
    state.counters["bullets"] = b.w->bullet_count;
    state.counters["effects"] = b.w->effect_count;
    battle_end(&b);
}

// One minute of a battle with inputs (recorded from the opponents' routine at the player's
// controls) played and checked as --verify does.
void BM_verify_battle_minute(benchmark::State &state)
{
    load_bench_data();
    battle b;
    battle_start(&b, SEED, PILOT_OPPONENT);
    replay_recorder rec;
    replay_recorder_begin(&rec, b.w, replay_pilot::player, 100, 0);
    for (int t = 0; t < 60 * 100; t++) {
        battle_step(&b);
        replay_recorder_tick(&rec, b.w, &b.input);
    }
    const replay r = replay_recorder_replay(&rec, b.w, 0);
    battle_end(&b);
    bool in_sync = true;
    for (auto _ : state)
        in_sync = in_sync && verify_replay(r).desync_tick < 0;
    state.counters["in_sync"] = in_sync;
}

// The golden replays' ticks only: building each battle's world is left out of the time.
void BM_golden_replay_ticks(benchmark::State &state)
{
    load_bench_data();
    const std::string corpus = KESTRAWN_REPLAY_CORPUS;
    const std::string paths[] = {corpus + "/inputs-100.kreplay", corpus + "/inputs-60.kreplay",
                                 corpus + "/routine-100.kreplay", KESTRAWN_ATTRACT_REPLAY};
    std::vector<replay> replays;
    for (const std::string &path : paths) {
        replay r;
        std::string message;
        if (read_replay_file(path.c_str(), r, message) != replay_status::ok) {
            state.SkipWithError((path + ": " + message).c_str());
            return;
        }
        replays.push_back(r);
    }
    bool in_sync = true;
    int64_t ticks = 0;
    for (auto _ : state) {
        for (const replay &r : replays) {
            state.PauseTiming();
            std::string why;
            replay_player *p = replay_player_create(r, nullptr, nullptr, &why);
            if (!p) {
                state.SkipWithError(why.c_str());
                return;
            }
            state.ResumeTiming();
            while (replay_player_step(p) == REPLAY_STEP_OK)
                ticks++;
            state.PauseTiming();
            in_sync = in_sync && replay_player_desync_tick(p) < 0;
            replay_player_destroy(p);
            state.ResumeTiming();
        }
    }
    state.counters["ticks_per_cpu_s"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.counters["in_sync"] = in_sync;
}

}  // namespace

BENCHMARK(BM_record_tick_normal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_verify_battle_minute)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_golden_replay_ticks)->Unit(benchmark::kMillisecond)->Iterations(2);
