// The render thread: renders chunks into a ring while there is room; the main thread
// drains it and watches the thread's processor clock.
#include "audio/module_render.h"

#include <dumb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>

#include "audio/music_threads.h"

namespace {

// A stop request is looked at only between chunks, so this bounds how long it goes unseen: 512
// frames are about 12 ms of sound at 44100 Hz.
constexpr int CHUNK_FRAMES = 512;
// The watchdog's allowance: processor time beyond the sound made, and the stretch of sound
// after which the count starts again, so a fast opening cannot pay for a slow section.
constexpr double ALLOWANCE_SECONDS = 0.25;
constexpr double WINDOW_SECONDS = 2.0;
constexpr auto STOP_WAIT = std::chrono::milliseconds(200);

}  // namespace

// Outside the unnamed namespace: module_render, declared in the header, holds one.
struct render_job {
    DUH *module = nullptr;
    int order = 0, frequency = 44100;
    size_t capacity = 0;  // samples (two per frame)

    // Guards the ring, its two indices and both stop flags; the atomics below are read without it.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int16_t> ring;  // guarded by lock: ready samples from `head`, `count` of them
    size_t head = 0, count = 0;
    bool stop = false, stopped = false;

    std::atomic<bool> ended{false};
    std::atomic<long> rendered{0};  // frames
    // Set only after `cpu_clock` is written, so a reader that sees true can use the clock.
    std::atomic<bool> clock_known{false};
    clockid_t cpu_clock{};
};

namespace {

double thread_seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// The thread holds its own reference to the job, which therefore outlives a module_render deleted
// while a library call is still running.
void render_tune(std::shared_ptr<render_job> job)
{
    if (pthread_getcpuclockid(pthread_self(), &job->cpu_clock) == 0)
        job->clock_known = true;
    DUH_SIGRENDERER *renderer = dumb_it_start_at_order(job->module, 2, job->order);
    std::vector<int16_t> chunk(2 * CHUNK_FRAMES);
    while (renderer) {
        {
            std::unique_lock<std::mutex> hold(job->lock);
            // Waits for room for a whole chunk (1024 samples), so the copy below never overwrites
            // samples not yet taken.
            job->changed.wait(
                hold, [&] { return job->stop || job->capacity - job->count >= chunk.size(); });
            if (job->stop)
                break;
        }
        // Rendered without the lock, so a slow call never blocks the main thread. The step is in
        // 1/65536 s: about 1.486 per frame at 44100 Hz.
        const long frames = duh_render(renderer, 16, 0, 1.0f, 65536.0f / job->frequency,
                                       CHUNK_FRAMES, chunk.data());
        {
            std::lock_guard<std::mutex> hold(job->lock);
            for (long i = 0; i < 2 * frames; i++)
                job->ring[(job->head + job->count + i) % job->capacity] = chunk[i];
            job->count += 2 * frames;
        }
        job->rendered += frames;
        if (frames < CHUNK_FRAMES)
            break;
    }
    // Set after the last samples are counted in; a null renderer also lands here, as a tune that
    // ended with no frames.
    job->ended = true;
    if (renderer)
        duh_end_sigrenderer(renderer);
    {
        // Only now, with the renderer freed, is the module out of use, which is what `stopped`
        // promises to module_render_stop.
        std::lock_guard<std::mutex> hold(job->lock);
        job->stopped = true;
    }
    job->changed.notify_all();
    music_threads_alive--;
}

}  // namespace

struct module_render {
    std::shared_ptr<render_job> job;
    double window_cpu = 0;
    long window_frames = 0;
};

module_render *module_render_start(DUH *module, int order, int frequency, int ahead)
{
    auto *r = new module_render;
    r->job = std::make_shared<render_job>();
    render_job &job = *r->job;
    job.module = module;
    job.order = order;
    job.frequency = frequency;
    // At least one chunk, or the thread would wait forever for room. An `ahead` of 24576 frames
    // gives 49152 samples.
    job.capacity = 2 * static_cast<size_t>(std::max(ahead, CHUNK_FRAMES));
    job.ring.resize(job.capacity);
    // Counted before the thread exists, so its decrement cannot come first.
    music_threads_alive++;
    std::thread(render_tune, r->job).detach();
    return r;
}

int module_render_ready(module_render *r)
{
    std::lock_guard<std::mutex> hold(r->job->lock);
    return static_cast<int>(r->job->count / 2);
}

int module_render_take(module_render *r, int16_t *out, int frames)
{
    render_job &job = *r->job;
    int taken;
    {
        std::lock_guard<std::mutex> hold(job.lock);
        taken = std::min(frames, static_cast<int>(job.count / 2));
        for (int i = 0; i < 2 * taken; i++)
            out[i] = job.ring[(job.head + i) % job.capacity];
        job.head = (job.head + 2 * taken) % job.capacity;
        job.count -= 2 * taken;
    }
    job.changed.notify_all();
    return taken;
}

bool module_render_ended(module_render *r)
{
    // `ended` must be read before the count: the other way round, a last chunk added in between
    // would be missed.
    return r->job->ended && module_render_ready(r) == 0;
}

long module_render_position(module_render *r)
{
    // Runs ahead of what has been taken, by the frames still in the ring.
    return r->job->rendered;
}

bool module_render_too_slow(module_render *r)
{
    render_job &job = *r->job;
    if (!job.clock_known || job.ended)
        return false;
    const double cpu = thread_seconds(job.cpu_clock);
    const long frames = job.rendered;
    const double sound = static_cast<double>(frames - r->window_frames) / job.frequency;
    // With 1.0 s of sound made in this window, 1.3 s of processor time is too slow and 1.2 s is
    // not. Time spent waiting for room uses no processor time.
    if (cpu - r->window_cpu > sound + ALLOWANCE_SECONDS)
        return true;
    if (sound >= WINDOW_SECONDS) {
        r->window_cpu = cpu;
        r->window_frames = frames;
    }
    return false;
}

bool module_render_stop(module_render *r, bool wait)
{
    if (!r)
        return true;
    bool stopped;
    {
        std::unique_lock<std::mutex> hold(r->job->lock);
        r->job->stop = true;
        r->job->changed.notify_all();
        stopped =
            r->job->stopped ||
            (wait && r->job->changed.wait_for(hold, STOP_WAIT, [&] { return r->job->stopped; }));
    }
    delete r;
    return stopped;
}
