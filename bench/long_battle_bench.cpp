// Long battles: End in the replay screen the first time (every tick from the start), a seek
// back 5 s from the end once keyframes span the battle, T (a rebuild to 10 s before the last
// tick) from the keyframes taken as the battle was played, and Continue of a kept battle, in
// a recording of KESTRAWN_LONG_MINUTES of battle (10 by default; the player, driven by the
// opponents' routine, dies early and the rest waits at the end box).
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench_data.h"
#include "battle/battle_runner.h"
#include "battle/keyframes.h"
#include "battle/world_setup.h"
#include "replay/internal/battle_rebuild.h"
#include "replay/internal/replay_player.h"
#include "replay/internal/replay_recorder.h"
#include "world/world.h"

namespace {

constexpr unsigned SEED = 2024;
constexpr int RATE = 100;

struct long_battle {
    replay r;
    keyframe_series keys;  // as the battle screen takes them while it is played
    keyframe_series kept;  // as kept beside it when the program ends with it paused
};

int minutes()
{
    const char *m = std::getenv("KESTRAWN_LONG_MINUTES");
    const int n = m ? std::atoi(m) : 0;
    return n > 0 ? n : 10;
}

const long_battle &the_battle()
{
    static long_battle lb;
    static bool made = false;
    if (made)
        return lb;
    made = true;
    load_bench_data();
    battle b;
    battle_start(&b, SEED, PILOT_OPPONENT);
    replay_recorder rec;
    replay_recorder_begin(&rec, b.w, replay_pilot::player, RATE, 0);
    keyframes_start(&lb.keys, KEYFRAME_SECONDS * RATE);
    keyframes_add(&lb.keys, take_keyframe(b.w, 0, opponent_pilot{}));
    const int ticks = minutes() * 60 * RATE;
    for (int t = 1; t <= ticks; t++) {
        const bool running = b.w->game_over == GAME_RUNNING;
        battle_step(&b);
        replay_recorder_tick(&rec, b.w, running ? &b.input : nullptr);
        if (keyframe_due(lb.keys, t))
            keyframes_add(&lb.keys, take_keyframe(b.w, t, opponent_pilot{}));
    }
    lb.r = replay_recorder_replay(&rec, b.w, 0);
    keyframe_series at_pause = lb.keys;
    keyframes_cut(&at_pause, ticks - 1);
    at_pause.frames.push_back(take_keyframe(b.w, ticks, opponent_pilot{}));
    keyframes_from_bytes(keyframes_to_bytes(at_pause, ticks - 2 * at_pause.every), lb.kept);
    battle_end(&b);
    return lb;
}

int length()
{
    return static_cast<int>(the_battle().r.header.tick_count);
}

void count_keyframes(benchmark::State &state, const keyframe_series &keys)
{
    state.counters["keyframes"] = static_cast<double>(keys.frames.size());
    state.counters["keyframe_s"] = keys.every / double(RATE);
    state.counters["keyframe_MiB"] = keyframes_bytes(keys) / 1048576.0;
}

// End, the first time: the player built, every tick run (in slices, as the loop runs it).
void BM_long_end_first(benchmark::State &state)
{
    const long_battle &lb = the_battle();
    size_t frames = 0;
    for (auto _ : state) {
        replay_player *p = replay_player_create(lb.r, nullptr, nullptr, nullptr);
        replay_player_seek_begin(p, length());
        while (!replay_player_seek_on(p, 64)) {
        }
        frames = replay_player_keyframes(p).frames.size();
        count_keyframes(state, replay_player_keyframes(p));
        replay_player_destroy(p);
    }
    state.counters["minutes"] = minutes();
    state.counters["keyframes"] = static_cast<double>(frames);
}

// Left from the end, once End has been reached.
void BM_long_seek_back_5s(benchmark::State &state)
{
    const long_battle &lb = the_battle();
    replay_player *p = replay_player_create(lb.r, nullptr, nullptr, nullptr);
    replay_player_seek(p, length());
    for (auto _ : state) {
        replay_player_seek(p, length() - 5 * RATE);
        state.PauseTiming();
        replay_player_seek(p, length());
        state.ResumeTiming();
    }
    count_keyframes(state, replay_player_keyframes(p));
    replay_player_destroy(p);
}

// Rebuilt to `tick` as T or Continue does: terrain, keyframe, the ticks after it. False (the
// benchmark told) when it could not be.
bool rebuild_one(benchmark::State &state, int tick, const keyframe_series *keys)
{
    std::string why;
    battle_rebuild *b = battle_rebuild_begin(the_battle().r, tick, keys, nullptr, nullptr, why);
    while (b && !battle_rebuild_step(b, 64)) {
    }
    world *w = b ? battle_rebuild_end(b, nullptr, why) : nullptr;
    if (!w) {
        state.SkipWithError(why.c_str());
        return false;
    }
    battle_world_destroy(w);
    return true;
}

void rebuild_to(benchmark::State &state, int tick, const keyframe_series *keys)
{
    for (auto _ : state)
        if (!rebuild_one(state, tick, keys))
            return;
}

void BM_long_take_over(benchmark::State &state)
{
    rebuild_to(state, length() - 10 * RATE, &the_battle().keys);
    count_keyframes(state, the_battle().keys);
}

void BM_long_take_over_from_tick_0(benchmark::State &state)
{
    rebuild_to(state, length() - 10 * RATE, nullptr);
}

// Continue of a kept battle: from the keyframes kept beside it, read back as from its file.
void BM_long_continue_kept(benchmark::State &state)
{
    const std::string bytes = keyframes_to_bytes(the_battle().kept, 0);
    for (auto _ : state) {
        keyframe_series kept;
        keyframes_from_bytes(bytes, kept);
        if (!rebuild_one(state, length(), &kept))
            return;
    }
    state.counters["kept_KiB"] = bytes.size() / 1024.0;
}

void BM_long_continue_kept_from_tick_0(benchmark::State &state)
{
    rebuild_to(state, length(), nullptr);
}

}  // namespace

BENCHMARK(BM_long_end_first)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_long_seek_back_5s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_long_take_over)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_long_take_over_from_tick_0)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_long_continue_kept)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_long_continue_kept_from_tick_0)->Unit(benchmark::kMillisecond)->Iterations(1);
