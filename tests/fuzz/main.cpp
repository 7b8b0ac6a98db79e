// The fuzzer: mutates the built music.it and game.dat and a replay it writes itself, builds
// random modules from valid parts, and runs every case through the game's checks and loaders;
// a crash, hang, exit, memory error, file written or replay misread fails the run, and the
// case is kept. `--raw FILE module|data` gives one file to the libraries without the checks;
// `--one FILE module|data|replay` one file with them; `--unchecked` gives the built modules
// to the library unchecked, to find what the check must keep away. `--render-speed FILE S`
// times S seconds of a module's rendering (FILE "piled-up": the module built to be too slow);
// `--write-piled-up FILE` writes that module, `--write-switched FILE` the one whose sample is
// switched under its playing position.
#include <allegro.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "module_maker.h"
#include "mutate.h"
#include "render_speed.h"
#include "replay_case.h"
#include "run_case.h"

namespace {

namespace fs = std::filesystem;

// The replay mutated: a battle of a little over 12 blocks, the last one short.
constexpr uint32_t REPLAY_TICKS = 1234;

struct arguments {
    long cases = 300;    // per file
    long modules = 300;  // built from valid parts
    bool unchecked = false;
    unsigned seed = 1;
    std::string keep = "fuzz-failures";
    std::string music = KESTRAWN_BUILD_DIR "/music.it";
    std::string data = KESTRAWN_BUILD_DIR "/game.dat";
    std::string raw_file, raw_kind;
    bool checked_raw = false;
    std::string speed_file, piled_up_file, switched_file;
    double speed_seconds = 0;
};

std::string file_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `cases` mutations of one file; returns the number of failures.
long fuzz_file(fuzz::kind kind, const std::string &good, const arguments &args)
{
    const bool is_replay = kind == fuzz::kind::replay;
    const char *label = kind == fuzz::kind::module ? "music.it" : is_replay ? "replay" : "game.dat";
    const layout::file_map map = kind == fuzz::kind::module ? layout::module_map(good)
                                 : is_replay                ? layout::replay_map(good)
                                                            : layout::data_map(good);
    std::mt19937 random(is_replay ? args.seed + 0x5EED0000u
                                  : args.seed * 2 + (kind == fuzz::kind::module ? 0 : 1));
    std::map<fuzz::outcome, long> counts;
    long failures = 0, peak_kib = 0;
    const auto start = std::chrono::steady_clock::now();

    // The file as built must load.
    if (fuzz::run_case(kind, good, true) != fuzz::outcome::loaded) {
        std::printf("%s: the unchanged file does not load\n", label);
        return 1;
    }
    for (long i = 0; i < args.cases; i++) {
        std::string what;
        std::string bytes = fuzz::mutate(good, map, random, what);
        // Half the damaged replays get checksums that fit again, or nothing but them is tested.
        if (is_replay && random() % 2) {
            fuzz::reseal_replay(bytes);
            what += ", resealed";
        }
        long kib = 0;
        const fuzz::outcome result = fuzz::run_case(kind, bytes, true, &kib);
        counts[result]++;
        if (kib > peak_kib)
            peak_kib = kib;
        if (fuzz::is_failure(result)) {
            failures++;
            fs::create_directories(args.keep);
            const std::string name =
                args.keep + "/" + label + "." + std::to_string(args.seed) + "." + std::to_string(i);
            std::ofstream(name, std::ios::binary) << bytes;
            std::printf("%s case %ld (%s): %s, kept as %s\n", label, i, what.c_str(),
                        fuzz::name_of(result), name.c_str());
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %ld cases in %.1f s, seed %u:", label, args.cases, seconds, args.seed);
    for (const auto &[result, n] : counts)
        std::printf(" %s %ld,", fuzz::name_of(result), n);
    std::printf(" largest child %ld MiB, %ld failures\n", peak_kib / 1024, failures);
    return failures;
}

// Runs `args.modules` random modules built from valid parts; returns the number of failures.
long fuzz_built_modules(const arguments &args)
{
    std::mt19937 random(args.seed * 7919u + 5);
    std::map<fuzz::outcome, long> counts;
    long failures = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < args.modules; i++) {
        const std::string bytes = maker::write(maker::random_module(random));
        const fuzz::outcome result = fuzz::run_case(fuzz::kind::module, bytes, !args.unchecked);
        counts[result]++;
        if ((i + 1) % 1000 == 0) {
            std::printf("built modules: %ld done, %ld failures\n", i + 1, failures);
            std::fflush(stdout);
        }
        if (fuzz::is_failure(result)) {
            failures++;
            fs::create_directories(args.keep);
            const std::string name =
                args.keep + "/built.it." + std::to_string(args.seed) + "." + std::to_string(i);
            std::ofstream(name, std::ios::binary) << bytes;
            std::printf("built module %ld: %s, kept as %s\n", i, fuzz::name_of(result),
                        name.c_str());
            std::fflush(stdout);
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("built modules%s: %ld cases in %.1f s, seed %u:",
                args.unchecked ? " (unchecked)" : "", args.modules, seconds, args.seed);
    for (const auto &[result, n] : counts)
        std::printf(" %s %ld,", fuzz::name_of(result), n);
    std::printf(" %ld failures\n", failures);
    return failures;
}

bool parse(int argc, char **argv, arguments &args)
{
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--cases" && has_value)
            args.cases = std::atol(argv[++i]);
        else if (a == "--modules" && has_value)
            args.modules = std::atol(argv[++i]);
        else if (a == "--unchecked")
            args.unchecked = true;
        else if (a == "--seed" && has_value)
            args.seed = static_cast<unsigned>(std::atol(argv[++i]));
        else if (a == "--keep" && has_value)
            args.keep = argv[++i];
        else if (a == "--music" && has_value)
            args.music = argv[++i];
        else if (a == "--data" && has_value)
            args.data = argv[++i];
        else if ((a == "--raw" || a == "--one") && i + 2 < argc) {
            args.checked_raw = a == "--one";
            args.raw_file = argv[++i];
            args.raw_kind = argv[++i];
        } else if (a == "--render-speed" && i + 2 < argc) {
            args.speed_file = argv[++i];
            args.speed_seconds = std::atof(argv[++i]);
        } else if (a == "--write-piled-up" && has_value)
            args.piled_up_file = argv[++i];
        else if (a == "--write-switched" && has_value)
            args.switched_file = argv[++i];
        else
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    arguments args;
    if (!parse(argc, argv, args)) {
        std::fprintf(stderr,
                     "usage: %s [--cases N] [--modules N] [--unchecked] [--seed S] [--keep DIR]"
                     " [--music FILE] [--data FILE]\n"
                     "       %s --raw|--one FILE module|data|replay\n"
                     "       %s --render-speed FILE|piled-up SECONDS\n"
                     "       %s --write-piled-up FILE | --write-switched FILE\n",
                     argv[0], argv[0], argv[0], argv[0]);
        return 2;
    }
    if (!args.piled_up_file.empty()) {
        std::ofstream out(args.piled_up_file, std::ios::binary);
        out << maker::write(maker::piled_up_voices());
        return out ? 0 : 1;
    }
    if (!args.switched_file.empty()) {
        std::ofstream out(args.switched_file, std::ios::binary);
        out << maker::write(maker::sample_switched_under_the_position(false));
        return out ? 0 : 1;
    }
    if (!args.speed_file.empty()) {
        const std::string bytes = args.speed_file == "piled-up"
                                      ? maker::write(maker::piled_up_voices())
                                      : file_bytes(args.speed_file);
        return fuzz::report_render_speed(bytes, args.speed_seconds) ? 0 : 1;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 2;
    if (!args.raw_file.empty()) {
        const fuzz::kind kind = args.raw_kind == "module"   ? fuzz::kind::module
                                : args.raw_kind == "replay" ? fuzz::kind::replay
                                                            : fuzz::kind::data;
        const fuzz::outcome result =
            fuzz::run_case(kind, file_bytes(args.raw_file), args.checked_raw);
        std::printf("%s: %s\n", args.raw_file.c_str(), fuzz::name_of(result));
        return fuzz::is_failure(result) ? 1 : 0;
    }
    long failures = fuzz_built_modules(args);
    if (args.unchecked)
        return failures ? 1 : 0;
    failures += fuzz_file(fuzz::kind::module, file_bytes(args.music), args);
    failures += fuzz_file(fuzz::kind::data, file_bytes(args.data), args);
    failures += fuzz_file(fuzz::kind::replay, fuzz::sample_replay(REPLAY_TICKS, args.seed), args);
    return failures ? 1 : 0;
}
