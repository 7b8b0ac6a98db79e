// Music: one module, each tune a start order, rendered ahead on its own thread and fed to
// an Allegro audio stream once per tick.
#include "audio/music.h"

#include <allegro.h>
#include <aldumb.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "audio/module_check.h"
#include "audio/module_load.h"
#include "audio/module_render.h"
#include "audio/music_threads.h"
#include "core/printable_name.h"
#include "core/regular_file.h"
#include "core/settings.h"

const int tune_start_orders[TUNE_COUNT] = {0, 1, 4, 8, 9, 10};

struct music_stream {
    AUDIOSTREAM *stream;
    module_render *render;
};

DUH *music_module = nullptr;
music_stream *music_player = nullptr;
int current_tune = -1;

namespace {

constexpr int STREAM_SAMPLES = 8192;
constexpr int STREAM_FREQUENCY = 44100;
// The render thread keeps this much ready beyond what the stream holds.
constexpr int RENDER_AHEAD = 3 * STREAM_SAMPLES;
constexpr double LOAD_DEADLINE_SECONDS = 4.0;
constexpr int RELEASE_WAIT_MS = 200;

std::string module_name;
module_load *pending_load = nullptr;
int wanted_tune = -1;  // asked for while the module is being read
std::vector<int16_t> transfer(2 * STREAM_SAMPLES);

float music_level()
{
    return volume_level(settings.music_volume) * 25 / 256.0f;
}

void say(const char *why)
{
    std::fprintf(stderr, "%s: not used, %s; the game runs without music\n",
                 printable_name(module_name).c_str(), why);
}

// Stops the stream and, without waiting, the render thread.
void end_stream()
{
    if (!music_player)
        return;
    stop_audio_stream(music_player->stream);
    module_render_stop(music_player->render, false);
    delete music_player;
    music_player = nullptr;
}

// The module is too slow to play here: no music for the rest of the run.
void give_up(const char *why)
{
    end_stream();
    current_tune = -1;
    wanted_tune = -1;
    say(why);
    // Nothing may free a module a stuck render thread still reads: it is left as it is.
    music_module = nullptr;
}

void take_loaded_module()
{
    if (!pending_load)
        return;
    DUH *module = nullptr;
    switch (module_load_poll(pending_load, &module)) {
    case load_state::pending:
        return;
    case load_state::loaded:
        music_module = module;
        break;
    case load_state::refused:
        say("the module library refused it");
        break;
    case load_state::too_slow:
        say("it takes too long to read");
        break;
    }
    module_load_destroy(pending_load);
    pending_load = nullptr;
    const int tune = wanted_tune;
    wanted_tune = -1;
    if (music_module && tune != -1)
        music_play(tune);
}

// Moves one stream buffer's worth of rendered sound into the stream when it has room.
void feed_stream()
{
    module_render *render = music_player->render;
    const bool ended = module_render_ended(render);
    if (!ended && module_render_ready(render) < STREAM_SAMPLES)
        return;
    auto *out = static_cast<uint16_t *>(get_audio_stream_buffer(music_player->stream));
    if (!out)
        return;
    const int frames = module_render_take(render, transfer.data(), STREAM_SAMPLES);
    const float level = music_level();
    for (int i = 0; i < 2 * STREAM_SAMPLES; i++) {
        const int v = i < 2 * frames ? static_cast<int>(transfer[i] * level) : 0;
        out[i] = static_cast<uint16_t>(v + 0x8000);  // the stream takes unsigned samples
    }
    free_audio_stream_buffer(music_player->stream);
}

}  // namespace

void music_load(const char *path)
{
    atexit(&dumb_exit);
    music_module = nullptr;
    module_name = path;
    // The library trusts the module: it is read once, checked, and loaded from memory, so
    // what was checked is what gets loaded.
    std::string bytes;
    if (read_regular_file(path, MAX_MODULE_SIZE, bytes) != file_state::readable) {
        struct stat st;
        if (stat(path, &st) == 0)  // there, but a FIFO, a device, a directory or huge
            std::fprintf(stderr, "%s: not used, not a plain file of a module's size\n",
                         printable_name(path).c_str());
        return;
    }
    if (const char *fault = module_fault(bytes)) {
        std::fprintf(stderr, "%s: not used, the module is damaged (%s)\n",
                     printable_name(path).c_str(), fault);
        return;
    }
    pending_load = module_load_start(std::move(bytes), LOAD_DEADLINE_SECONDS);
}

bool music_settled()
{
    return pending_load == nullptr;
}

void music_play(int tune)
{
    if (tune == current_tune)
        return;
    music_stop();
    if (tune < 0 || tune >= TUNE_COUNT)
        return;
    if (pending_load) {
        wanted_tune = tune;
        return;
    }
    if (!music_module)
        return;
    AUDIOSTREAM *stream = play_audio_stream(STREAM_SAMPLES, 16, TRUE, STREAM_FREQUENCY, 255, 128);
    if (!stream)
        return;
    music_player =
        new music_stream{stream, module_render_start(music_module, tune_start_orders[tune],
                                                     STREAM_FREQUENCY, RENDER_AHEAD)};
    current_tune = tune;
}

void music_stop()
{
    wanted_tune = -1;
    if (current_tune != -1 && music_player) {
        end_stream();
        current_tune = -1;
    }
}

void music_poll()
{
    take_loaded_module();
    if (!music_player)
        return;
    if (module_render_too_slow(music_player->render)) {
        give_up("it cannot be played in real time on this machine");
        return;
    }
    feed_stream();
}

long music_position()
{
    return music_player ? module_render_position(music_player->render) : -1;
}

bool music_release()
{
    end_stream();
    current_tune = -1;
    module_load_destroy(pending_load);
    pending_load = nullptr;
    // A thread that was told to stop leaves within a chunk's time; one inside a slow read
    // or render does not, and is left behind.
    for (int waited = 0; music_threads_alive > 0 && waited < RELEASE_WAIT_MS; waited++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return music_threads_alive == 0;
}
