// One battle tick and one drawn frame (draw_game at 320x200), in a normal game and in the
// worst case the tables allow: every opponent chasing and firing, bullet and effect tables full.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "battle/battle_runner.h"
#include "view/game_draw.h"
#include "world/world.h"
#include "worst_case.h"

namespace {

// Every benchmark here starts its battle from this one seed, so the tick and drawing figures
// describe the same battle and can be compared between runs.
constexpr unsigned SEED = 2024;
constexpr int WARM_UP_TICKS = 1500;  // pickups out, first fights begun

// The battle is never reset between iterations: the first timed step is tick 1501 and each later
// one carries on from there, so the counters show only the state after the last step.
void BM_battle_tick_normal(benchmark::State &state)
{
    load_bench_data();
    battle b;
    battle_start(&b, SEED, PILOT_OPPONENT_SHARED_STREAM);
    battle_run(&b, WARM_UP_TICKS);
    for (auto _ : state)
        battle_step(&b);
    state.counters["bullets"] = b.w->bullet_count;
    state.counters["effects"] = b.w->effect_count;
    battle_end(&b);
}

void BM_battle_tick_worst(benchmark::State &state)
{
    load_bench_data();
    battle b;
    battle_start(&b, SEED, PILOT_OPPONENT_SHARED_STREAM);
    worst_case::make(&b);
    // Taken after the tables are filled, so that each restore brings back the full load.
    worst_case::snapshot s(b.w);
    int fired = 0;
    for (auto _ : state) {
        // A step changes the world, so without the restore later iterations would time a different
        // battle; the pause keeps the restore out of the figure.
        state.PauseTiming();
        s.restore(b.w);
        state.ResumeTiming();
        battle_step(&b);
        fired = b.w->bullet_count;
    }
    state.counters["bullets_after"] = fired;
    state.counters["effects"] = b.w->effect_count;
    battle_end(&b);
}

void BM_draw_game_normal(benchmark::State &state)
{
    load_bench_data();
    battle b;
    battle_start(&b, SEED, PILOT_OPPONENT_SHARED_STREAM);
    battle_run(&b, WARM_UP_TICKS);
    BITMAP *target = create_bitmap_ex(8, 320, 200);
    // No tick runs between frames, so the loop times drawing alone.
    for (auto _ : state)
        draw_game(target, b.w);
    destroy_bitmap(target);
    battle_end(&b);
}

void BM_draw_game_worst(benchmark::State &state)
{
    load_bench_data();
    battle b;
    battle_start(&b, SEED, PILOT_OPPONENT_SHARED_STREAM);
    worst_case::make(&b);
    BITMAP *target = create_bitmap_ex(8, 320, 200);
    for (auto _ : state)
        draw_game(target, b.w);
    destroy_bitmap(target);
    battle_end(&b);
}

}  // namespace

// The summary in bench/main.cpp finds medians by these names; a renamed benchmark silently loses
// its row there.
BENCHMARK(BM_battle_tick_normal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_battle_tick_worst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_draw_game_normal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_draw_game_worst)->Unit(benchmark::kMicrosecond);
