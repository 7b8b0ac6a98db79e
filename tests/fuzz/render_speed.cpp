// Renders a module in the calling thread and times the thread's processor clock.
#include "render_speed.h"

#include <dumb.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace fuzz {
namespace {

constexpr int RATE = 44100;  // the game's stream
constexpr int CHUNK = 512;   // frames per library call, as the render thread asks
constexpr double CPU_LIMIT_SECONDS = 60;

double thread_seconds()
{
    // Counts only the calling thread's processor time, so waiting and other threads' work stay out
    // of the figures.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

}  // namespace

bool report_render_speed(const std::string &bytes, double seconds)
{
    DUMBFILE *f = dumbfile_open_memory(bytes.data(), static_cast<long>(bytes.size()));
    DUH *module = f ? dumb_read_it_quick(f) : nullptr;
    if (f)
        dumbfile_close(f);
    if (!module)
        return false;
    // Two output channels, starting at order 0. A null renderer skips the loop, so zeros are
    // printed and the result is still true.
    DUH_SIGRENDERER *renderer = dumb_it_start_at_order(module, 2, 0);
    std::vector<int16_t> chunk(2 * CHUNK);
    long frames = 0;
    double slowest_call = 0;
    const double start = thread_seconds();
    // The processor limit is tested only between calls, so one very slow call can overrun it;
    // slowest_call shows when that happens.
    while (renderer && frames < seconds * RATE && thread_seconds() - start < CPU_LIMIT_SECONDS) {
        const double before = thread_seconds();
        // 16-bit signed samples at full volume. The library counts 65536 units to a second, so
        // each frame advances 65536 / 44100, about 1.486 units.
        const long n = duh_render(renderer, 16, 0, 1.0f, 65536.0f / RATE, CHUNK, chunk.data());
        slowest_call = std::max(slowest_call, thread_seconds() - before);
        frames += n;
        // Fewer frames than asked for means the tune has ended; the short count is already added.
        if (n < CHUNK)
            break;
    }
    const double cpu = thread_seconds() - start;
    const double sound = static_cast<double>(frames) / RATE;
    std::printf("%.2f s of sound in %.2f s of processor time: %.2f s per second of sound "
                "(above 1: slower than real time); slowest call %.3f s\n",
                sound, cpu, sound > 0 ? cpu / sound : 0.0, slowest_call);
    if (renderer)
        duh_end_sigrenderer(renderer);
    unload_duh(module);
    return true;
}

}  // namespace fuzz
