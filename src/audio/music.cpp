// Music: one module, each tune a start order, streamed and polled once per tick.
#include "audio/music.h"

#include <allegro.h>
#include <aldumb.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

#include "audio/module_check.h"
#include "core/regular_file.h"
#include "core/settings.h"

const int tune_start_orders[TUNE_COUNT] = {0, 1, 4, 8, 9, 10};

DUH *music_module = nullptr;
AL_DUH_PLAYER *music_player = nullptr;
int current_tune = -1;

namespace {

constexpr int STREAM_SAMPLES = 8192;
constexpr int STREAM_FREQUENCY = 44100;

float music_level()
{
    return volume_level(settings.music_volume) * 25 / 256.0f;
}

} // namespace

void music_load(const char *path)
{
    atexit(&dumb_exit);
    music_module = nullptr;
    // The library trusts the module: it is read once, checked, and loaded from memory, so
    // what was checked is what gets loaded.
    std::string bytes;
    if (read_regular_file(path, MAX_MODULE_SIZE, bytes) != file_state::readable) {
        struct stat st;
        if (stat(path, &st) == 0)  // there, but a FIFO, a device, a directory or huge
            std::fprintf(stderr, "%s: not used, not a plain file of a module's size\n", path);
        return;
    }
    if (const char *fault = module_fault(bytes)) {
        std::fprintf(stderr, "%s: not used, the module is damaged (%s)\n", path, fault);
        return;
    }
    DUMBFILE *f = dumbfile_open_memory(bytes.data(), static_cast<long>(bytes.size()));
    if (!f)
        return;
    music_module = dumb_read_it(f);
    dumbfile_close(f);
}

void music_play(int tune)
{
    if (tune == current_tune)
        return;
    music_stop();
    if (!music_module || tune < 0 || tune >= TUNE_COUNT)
        return;
    DUH_SIGRENDERER *renderer = dumb_it_start_at_order(music_module, 2, tune_start_orders[tune]);
    if (!renderer)
        return;
    music_player =
        al_duh_encapsulate_sigrenderer(renderer, music_level(), STREAM_SAMPLES, STREAM_FREQUENCY);
    if (!music_player) {
        duh_end_sigrenderer(renderer);
        return;
    }
    current_tune = tune;
}

void music_stop()
{
    if (current_tune != -1 && music_player) {
        al_stop_duh(music_player);
        music_player = nullptr;
        current_tune = -1;
    }
}

void music_poll()
{
    if (!music_player)
        return;
    al_duh_set_volume(music_player, music_level());
    al_poll_duh(music_player);
}
