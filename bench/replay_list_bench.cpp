// Entering the Replays list with 100,000 files in the replays directory: the list's set-up
// and its first drawn frame, the first time in a run and again later; it must answer within
// 100 ms. The directory is made
// once, beside the benchmark, from a corpus replay given 100,000 names and recording times.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <malloc.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "bench_data.h"
#include "core/paths.h"
#include "core/state.h"
#include "menu/replay_list.h"
#include "replay/internal/replay_file.h"

namespace {

constexpr int FILES = 100000;
constexpr int64_t FIRST_RECORDED_AT = 1767225600;  // 2026-01-01

int count_files(const std::string &dir)
{
    DIR *d = opendir(dir.c_str());
    if (!d)
        return -1;
    int n = 0;
    while (const dirent *e = readdir(d))
        n += e->d_name[0] != '.';
    closedir(d);
    return n;
}

// BUILD/bench/many-replays/replays/ with FILES kept copies of one battle, a second apart.
bool make_directory_of_many(std::string &settings_path)
{
    const std::string root = std::string(KESTRAWN_BENCH_DIR) + "/many-replays";
    const std::string dir = root + "/replays";
    settings_path = root + "/allegro.cfg";
    if (count_files(dir) == FILES)
        return true;
    mkdir(root.c_str(), 0755);
    mkdir(dir.c_str(), 0755);
    replay r;
    std::string message;
    const std::string source = std::string(KESTRAWN_REPLAY_CORPUS) + "/routine-100.kreplay";
    if (read_replay_file(source.c_str(), r, message) != replay_status::ok)
        return false;
    for (int i = 0; i < FILES; i++) {
        r.header.recorded_at = FIRST_RECORDED_AT + i;
        r.header.kills = static_cast<uint32_t>(i % 7);
        std::string bytes;
        if (!write_replay_bytes(r, bytes))
            return false;
        const time_t when = static_cast<time_t>(r.header.recorded_at);
        struct tm utc;
        gmtime_r(&when, &utc);
        char name[64];
        std::strftime(name, sizeof name, "keep-%Y-%m-%d_%H-%M-%S.kreplay", &utc);
        FILE *f = std::fopen((dir + "/" + name).c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
            return false;
        std::fclose(f);
    }
    return count_files(dir) == FILES;
}

// Bytes the program holds on its heap now.
double heap_bytes()
{
    return static_cast<double>(mallinfo2().uordblks);
}

// Points the list at the directory of many replays, and back at the end.
struct many_replays {
    std::string settings_path;
    bool made;
    char saved[PATH_SIZE];
    ::state list{};
    BITMAP *target;

    many_replays()
        : made(make_directory_of_many(settings_path)), target(create_bitmap_ex(8, 320, 200))
    {
        std::snprintf(saved, sizeof saved, "%s", config_path);
        replay_list_state(&list);
    }
    ~many_replays()
    {
        destroy_bitmap(target);
        std::snprintf(config_path, sizeof config_path, "%s", saved);
    }
    void use(const std::string &path)
    {
        std::snprintf(config_path, sizeof config_path, "%s", path.c_str());
    }
    // The list shown once on a directory without replays: nothing of the many is kept.
    void forget()
    {
        use(std::string(KESTRAWN_BENCH_DIR) + "/no-replays/allegro.cfg");
        list.init();
        use(settings_path);
    }
};

// The first entry in a run: the names, the headers of the rows in view and one slice.
// Afterwards the ticks it takes to read the rest, a slice each, and the memory kept.
void BM_replay_list_enter_first_100k(benchmark::State &state)
{
    load_bench_data();
    many_replays m;
    if (!m.made) {
        state.SkipWithError("the directory of many replays could not be made");
        return;
    }
    int ticks = 0;
    double kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m.forget();
        const double before = heap_bytes();
        state.ResumeTiming();
        m.list.init();
        m.list.draw(m.target);
        state.PauseTiming();
        for (ticks = 0; replay_list_unread() > 0; ticks++)
            m.list.logic();
        kept = heap_bytes() - before;
        state.ResumeTiming();
    }
    state.counters["ticks_to_read_all"] = ticks;
    // What the list keeps once every header is read.
    state.counters["kept_MiB"] = kept / (1024.0 * 1024.0);
}

// Every later entry: the names again, each header kept.
void BM_replay_list_enter_again_100k(benchmark::State &state)
{
    load_bench_data();
    many_replays m;
    if (!m.made) {
        state.SkipWithError("the directory of many replays could not be made");
        return;
    }
    m.forget();
    m.list.init();
    while (replay_list_unread() > 0)
        m.list.logic();
    for (auto _ : state) {
        m.list.init();
        m.list.draw(m.target);
    }
}

}  // namespace

BENCHMARK(BM_replay_list_enter_first_100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_replay_list_enter_again_100k)->Unit(benchmark::kMillisecond)->Iterations(2);
