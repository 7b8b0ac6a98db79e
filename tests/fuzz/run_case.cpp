// Runs one file through the game's loaders in a forked child: the module is loaded and
// every tune rendered for a while, the data file loaded and each object drawn.
#include "run_case.h"

#include <allegro.h>
#include <aldumb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "audio/music.h"
#include "core/data_objects.h"
#include "core/paths.h"
#include "display/data_check.h"
#include "display/game_data.h"
#include "display/graphics.h"
#include "display/stars.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

constexpr rlim_t MEMORY_LIMIT = 1024UL << 20;
constexpr int RENDER_RATE = 22050;
constexpr int RENDER_SECONDS = 1;
// Exit statuses of the child for the outcomes it reports itself.
constexpr int STATUS_REFUSED = 70, STATUS_LIBRARY_REFUSED = 71, STATUS_LOADED = 72;

int play_module(const std::string &path, bool checked)
{
    if (checked) {
        music_load(path.c_str());
    } else {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        DUMBFILE *f = dumbfile_open_memory(bytes.data(), static_cast<long>(bytes.size()));
        music_module = f ? dumb_read_it(f) : nullptr;
        if (f)
            dumbfile_close(f);
    }
    if (!music_module)
        return checked ? STATUS_REFUSED : STATUS_LIBRARY_REFUSED;
    std::vector<short> buffer(2 * 512);
    for (int order : tune_start_orders) {
        DUH_SIGRENDERER *renderer = dumb_it_start_at_order(music_module, 2, order);
        if (!renderer)
            continue;
        for (int done = 0; done < RENDER_RATE * RENDER_SECONDS; done += 512)
            duh_render(renderer, 16, 0, 1.0f, 65536.0f / RENDER_RATE, 512, buffer.data());
        duh_end_sigrenderer(renderer);
    }
    unload_duh(music_module);
    music_module = nullptr;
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

void limit_child(int seconds)
{
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer's shadow memory is far larger than any limit worth setting.
    const rlimit memory{MEMORY_LIMIT, MEMORY_LIMIT};
    setrlimit(RLIMIT_AS, &memory);
#endif
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    alarm(static_cast<unsigned>(seconds));
}

} // namespace

bool is_failure(outcome o)
{
    return o != outcome::refused && o != outcome::library_refused && o != outcome::loaded;
}

const char *name_of(outcome o)
{
    switch (o) {
    case outcome::refused: return "refused";
    case outcome::library_refused: return "refused after the check";
    case outcome::loaded: return "loaded";
    case outcome::crashed: return "crashed";
    case outcome::hung: return "hung";
    case outcome::exited: return "exited";
    case outcome::wrote_files: return "wrote files";
    }
    return "?";
}

outcome run_case(kind k, const std::string &bytes, bool checked, long *peak_kib, int seconds)
{
    // Memory-backed when the machine has it: every case writes a whole file.
    std::string pattern = fs::is_directory("/dev/shm") ? "/dev/shm/kestrawn-fuzz-XXXXXX" : "/tmp/kestrawn-fuzz-XXXXXX";
    const fs::path root = mkdtemp(pattern.data());
    const fs::path work = root / "cwd", input = root / (k == kind::module ? "music.it" : "game.dat");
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
        const int status = k == kind::module ? play_module(input, checked) : load_data(input, checked);
        _exit(status);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (peak_kib)
        *peak_kib = usage.ru_maxrss;

    outcome result;
    if (WIFSIGNALED(status))
        result = WTERMSIG(status) == SIGALRM ? outcome::hung : outcome::crashed;
    else if (WEXITSTATUS(status) == STATUS_REFUSED)
        result = outcome::refused;
    else if (WEXITSTATUS(status) == STATUS_LIBRARY_REFUSED)
        result = outcome::library_refused;
    else if (WEXITSTATUS(status) == STATUS_LOADED)
        result = outcome::loaded;
    else
        result = outcome::exited;
    if (!is_failure(result) && !fs::is_empty(work))
        result = outcome::wrote_files;
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return result;
}

} // namespace fuzz
