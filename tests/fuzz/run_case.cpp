// Runs one file through the game's loaders in a forked child: the module is loaded and
// every tune rendered for a while, the data file loaded and each object drawn, the replay
// read in every way the game reads one and every tick's inputs unpacked.
#include "run_case.h"

#include <allegro.h>
#include <aldumb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "audio/module_check.h"
#include "audio/module_load.h"
#include "audio/module_render.h"
#include "audio/music.h"
#include "core/data_objects.h"
#include "core/paths.h"
#include "display/data_check.h"
#include "display/game_data.h"
#include "display/graphics.h"
#include "display/stars.h"
#include "replay/internal/replay_file.h"
#include "replay/replay_dir.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

constexpr rlim_t MEMORY_LIMIT = 1024UL << 20;
constexpr int RENDER_RATE = 44100;
constexpr int RENDER_FRAMES = RENDER_RATE / 2;  // of each tune
constexpr double LOAD_DEADLINE_SECONDS = 4.0;
constexpr int WALL_LIMIT_FACTOR = 6;
// Exit statuses of the child for the outcomes it reports itself.
// (MEMORY_ERROR_STATUS, 74, is valgrind's.)
constexpr int STATUS_REFUSED = 70, STATUS_LIBRARY_REFUSED = 71, STATUS_LOADED = 72,
              STATUS_GIVEN_UP = 73, STATUS_MISREAD = 75;

// Reads the module and renders every tune as the game does, each on its worker thread with
// its deadline and watchdog; a module given up for being too slow is no failure.
int play_module(const std::string &path, bool checked)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (checked && module_fault(bytes))
        return STATUS_REFUSED;
    module_load *load = module_load_start(std::move(bytes), LOAD_DEADLINE_SECONDS);
    DUH *module = nullptr;
    load_state state;
    while ((state = module_load_poll(load, &module)) == load_state::pending)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (state == load_state::too_slow)
        return STATUS_GIVEN_UP;
    if (!module)
        return STATUS_LIBRARY_REFUSED;
    std::vector<int16_t> buffer(2 * 4096);
    for (int order : tune_start_orders) {
        module_render *render = module_render_start(module, order, RENDER_RATE, RENDER_FRAMES);
        long taken = 0;
        while (taken < RENDER_FRAMES && !module_render_ended(render)) {
            if (module_render_too_slow(render))
                return STATUS_GIVEN_UP;  // the threads are left running, as in the game
            const int n = module_render_take(render, buffer.data(), 4096);
            taken += n;
            if (n == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!module_render_stop(render, true))
            return STATUS_GIVEN_UP;
    }
    module_load_destroy(load);
    unload_duh(module);
    return STATUS_LOADED;
}

// Everything the game does with the objects' pictures: stars, sprites turned, text.
void draw_data()
{
    build_star_layers();
    BITMAP *canvas = create_bitmap_ex(8, 320, 200);
    for (int tick = 0; tick < 3; tick++) {
        step_star_layers();
        draw_background(canvas);
    }
    for (int i = 0; i < DATA_OBJECT_COUNT; i++)
        if (game_data[i].type == DAT_BITMAP) {
            BITMAP *picture = static_cast<BITMAP *>(game_data[i].dat);
            draw_sprite(canvas, picture, 10, 10);
            rotate_sprite(canvas, picture, 100, 100, itofix(37));
        }
    textout_ex(canvas, small_font, "Kestrawn 0123", 0, 0, 3, -1);
    textout_ex(canvas, large_font, "Kestrawn 0123", 0, 20, 3, -1);
    text_length(small_font, "W");
    text_height(large_font);
    destroy_bitmap(canvas);
    release_star_layers();
}

int load_data(const std::string &path, bool checked)
{
    std::snprintf(data_path, PATH_SIZE, "%s", path.c_str());
    if (checked) {
        const int code = load_game_data();
        if (code != ERROR_NONE)
            // Refused by the check, or by the completeness check after loading.
            return data_file_is_sound(path.c_str()) ? STATUS_LIBRARY_REFUSED : STATUS_REFUSED;
    } else {
        game_data = load_datafile(data_path);
        if (!game_data_is_complete(game_data))
            return STATUS_LIBRARY_REFUSED;
        use_game_data(game_data);
    }
    draw_data();
    unload_game_data();
    return STATUS_LOADED;
}

// A replay is read from its path, from its bytes, its header alone, and in a list of its
// directory. One that is refused must say why, the same way from the path and the bytes; one
// that reads as sound must write back byte for byte, and its header must read the same each way.
int read_replay(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    replay r, from_bytes;
    replay_header header;
    std::string message, bytes_message, header_message, bytes;
    const replay_status status = read_replay_file(path.c_str(), r, message);
    const replay_status bytes_status = read_replay_bytes(original, from_bytes, bytes_message);
    const replay_status header_status =
        read_replay_header_file(path.c_str(), header, header_message);
    const std::vector<replay_entry> listed = list_replays(path.parent_path().string());
    if (bytes_status != status || bytes_message != message)
        return STATUS_MISREAD;
    if (status != replay_status::ok)
        return message.empty() || (header_status != replay_status::ok && header_message.empty())
                   ? STATUS_MISREAD
                   : STATUS_REFUSED;
    int held[REPLAY_INPUT_COUNT];
    for (uint8_t byte : r.inputs) {
        unpack_inputs(byte, held);
        if (pack_inputs(held) != byte)
            return STATUS_MISREAD;
    }
    if (!write_replay_bytes(r, bytes) || bytes != original || header_status != replay_status::ok ||
        header.seed != r.header.seed || listed.size() != 1 || listed[0].status != replay_status::ok)
        return STATUS_MISREAD;
    return STATUS_LOADED;
}

void limit_child(int seconds)
{
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer's shadow memory is far larger than any limit worth setting.
    const rlimit memory{MEMORY_LIMIT, MEMORY_LIMIT};
    setrlimit(RLIMIT_AS, &memory);
#endif
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    // Processor time, so that a machine busy with other work does not pass for a hang;
    // the alarm catches a case that waits for ever.
    const rlimit processor{static_cast<rlim_t>(seconds), static_cast<rlim_t>(seconds)};
    setrlimit(RLIMIT_CPU, &processor);
    alarm(static_cast<unsigned>(WALL_LIMIT_FACTOR * seconds));
}

}  // namespace

bool is_failure(outcome o)
{
    return o != outcome::refused && o != outcome::library_refused && o != outcome::loaded &&
           o != outcome::given_up;
}

const char *name_of(outcome o)
{
    switch (o) {
    case outcome::refused:
        return "refused";
    case outcome::library_refused:
        return "refused after the check";
    case outcome::loaded:
        return "loaded";
    case outcome::given_up:
        return "given up as too slow";
    case outcome::memory_error:
        return "memory error";
    case outcome::crashed:
        return "crashed";
    case outcome::hung:
        return "hung";
    case outcome::exited:
        return "exited";
    case outcome::wrote_files:
        return "wrote files";
    case outcome::misread:
        return "misread";
    }
    return "?";
}

outcome run_case(kind k, const std::string &bytes, bool checked, long *peak_kib, int seconds)
{
    // Memory-backed when the machine has it: every case writes a whole file.
    std::string pattern = fs::is_directory("/dev/shm") ? "/dev/shm/kestrawn-fuzz-XXXXXX"
                                                       : "/tmp/kestrawn-fuzz-XXXXXX";
    const fs::path root = mkdtemp(pattern.data());
    const char *name = k == kind::module ? "music.it"
                       : k == kind::data ? "game.dat"
                                         : "case.kreplay";
    const fs::path work = root / "cwd", input = root / name;
    fs::create_directory(work);
    std::ofstream(input, std::ios::binary) << bytes;

    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(work.c_str()) != 0)
            _exit(99);
        limit_child(seconds);
        // The game's message on a refused module is expected; keep the run's output readable.
        std::freopen("/dev/null", "w", stderr);
        const int status = k == kind::module ? play_module(input, checked)
                           : k == kind::data ? load_data(input, checked)
                                             : read_replay(input);
        _exit(status);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (peak_kib)
        *peak_kib = usage.ru_maxrss;

    outcome result;
    if (WIFSIGNALED(status))
        result = WTERMSIG(status) == SIGALRM || WTERMSIG(status) == SIGXCPU ||
                         WTERMSIG(status) == SIGKILL
                     ? outcome::hung
                     : outcome::crashed;
    else if (WEXITSTATUS(status) == STATUS_REFUSED)
        result = outcome::refused;
    else if (WEXITSTATUS(status) == STATUS_LIBRARY_REFUSED)
        result = outcome::library_refused;
    else if (WEXITSTATUS(status) == STATUS_LOADED)
        result = outcome::loaded;
    else if (WEXITSTATUS(status) == STATUS_MISREAD)
        result = outcome::misread;
    else if (WEXITSTATUS(status) == STATUS_GIVEN_UP)
        result = outcome::given_up;
    else if (WEXITSTATUS(status) == MEMORY_ERROR_STATUS)
        result = outcome::memory_error;
    else
        result = outcome::exited;
    if (!is_failure(result) && !fs::is_empty(work))
        result = outcome::wrote_files;
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return result;
}

}  // namespace fuzz
