// Benchmark entry: Allegro without a display, every registered benchmark repeated, then a
// table of each figure's median beside its budget.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// One logic tick and one drawn frame share this at 100 ticks per second.
constexpr double FRAME_MS = 10.0;

struct budget {
    const char *name;  // benchmark name as reported
    const char *figure;
    double target_ms;  // 0: shown without a target
    bool per_frame;    // runs every tick or frame, so it is also shown as a share of 10 ms
};

const budget budgets[] = {
    {"BM_generate_terrain", "terrain generation", 100.0, false},
    {"BM_noise_pass", "noise pass (512x512)", 0.0, false},
    {"BM_noise_pass_per_sample", "  same, noise_sample per point", 0.0, false},
    {"BM_map_byte_pass", "memory floor (2048x2048 r/w)", 0.0, false},
    {"BM_battle_tick_normal", "battle tick, normal", 0.3, true},
    {"BM_battle_tick_worst", "battle tick, worst case", 1.0, true},
    {"BM_draw_game_normal", "draw_game 320x200, normal", 0.5, true},
    {"BM_draw_game_worst", "draw_game 320x200, worst", 2.0, true},
    {"BM_driver1_show/640/480", "driver 1 show, 640x480", 0.5, true},
    {"BM_driver1_show/1280/960", "driver 1 show, 1280x960", 0.0, true},
    {"BM_menu_frame", "main menu frame", 0.0, true},
    {"BM_record_tick_normal", "recording, per tick", 0.003, true},
    {"BM_verify_battle_minute", "--verify, per battle minute", 0.0, false},
    // A long battle (KESTRAWN_LONG_MINUTES): what a player waits for after a key.
    {"BM_long_end_first/iterations:1", "long battle: End, first time", 0.0, false},
    {"BM_long_seek_back_5s", "long battle: back 5 s at the end", 100.0, false},
    {"BM_long_take_over", "long battle: T", 100.0, false},
    {"BM_long_continue_kept", "long battle: Continue, kept", 100.0, false},
};

double to_ms(double value, benchmark::TimeUnit unit)
{
    return value / benchmark::GetTimeUnitMultiplier(unit) * 1000.0;
}

// The usual console output, and the medians kept for the summary.
class summary_reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> median_ms;
    double replay_ticks_per_s = 0;  // median of the golden replays' ticks per processor second

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                median_ms[r.run_name.str()] = to_ms(r.GetAdjustedRealTime(), r.time_unit);
                auto ticks = r.counters.find("ticks_per_cpu_s");
                if (ticks != r.counters.end())
                    replay_ticks_per_s = ticks->second.value;
            }
    }

    void print_summary() const
    {
        std::printf("\n%-30s %12s %12s %8s %10s\n", "figure", "median ms", "target ms", "ratio",
                    "of 10 ms");
        for (const budget &b : budgets) {
            auto it = median_ms.find(b.name);
            if (it == median_ms.end())
                continue;
            const double m = it->second;
            char share[32] = "-";
            if (b.per_frame)
                std::snprintf(share, sizeof share, "%.2f%%", 100 * m / FRAME_MS);
            if (b.target_ms > 0)
                std::printf("%-30s %12.4f %12.4f %8.3f %10s %s\n", b.figure, m, b.target_ms,
                            m / b.target_ms, share, m <= b.target_ms ? "ok" : "OVER");
            else
                std::printf("%-30s %12.4f %12s %8s %10s\n", b.figure, m, "-", "-", share);
        }
        // Recording goes with every tick of a battle. Its budget is the line above: 1 % of the
        // tick's budget. Its share of today's tick is shown beside it, without a verdict, as
        // a faster tick makes the same recording a larger share.
        auto rec = median_ms.find("BM_record_tick_normal");
        auto tick = median_ms.find("BM_battle_tick_normal");
        if (rec != median_ms.end() && tick != median_ms.end() && tick->second > 0)
            std::printf("%-30s %11.2f%%\n", "recording / battle tick",
                        100 * rec->second / tick->second);
        if (replay_ticks_per_s > 0)
            std::printf("%-30s %12.0f\n", "golden replays, ticks per CPU s", replay_ticks_per_s);
        auto gen = median_ms.find("BM_generate_terrain");
        auto floor = median_ms.find("BM_map_byte_pass");
        if (gen != median_ms.end() && floor != median_ms.end() && floor->second > 0) {
            const double multiple = gen->second / floor->second;
            std::printf("%-30s %12.1fx %11.1fx %8.3f %10s %s\n", "generation / memory floor",
                        multiple, 10.0, multiple / 10.0, "", multiple <= 10.0 ? "ok" : "OVER");
        }
    }
};

bool has_flag(int argc, char **argv, const char *prefix)
{
    for (int i = 1; i < argc; i++)
        if (std::string(argv[i]).rfind(prefix, 0) == 0)
            return true;
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 2;
    // Medians over repetitions unless the command line asks otherwise: the machine is shared.
    std::vector<char *> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=7";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    if (!has_flag(argc, argv, "--benchmark_repetitions"))
        args.push_back(repetitions);
    if (!has_flag(argc, argv, "--benchmark_report_aggregates_only"))
        args.push_back(aggregates);
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data()))
        return 1;
    const char *dat = getenv("KESTRAWN_GAME_DAT");
    if (!exists(dat ? dat : KESTRAWN_GAME_DAT))
        std::fprintf(stderr, "warning: %s missing, stand-in pictures used\n",
                     dat ? dat : KESTRAWN_GAME_DAT);
    summary_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_summary();
    benchmark::Shutdown();
    return 0;
}
