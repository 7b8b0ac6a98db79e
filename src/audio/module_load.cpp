// A module read by the library on a worker thread; the main thread only polls.
#include "audio/module_load.h"

#include <dumb.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "audio/music_threads.h"

std::atomic<int> music_threads_alive{0};

namespace {

using clock_type = std::chrono::steady_clock;

enum { READING, FINISHED, ABANDONED };

}  // namespace

// Outside the unnamed namespace: module_load, declared in the header, holds one.
// Shared by the worker and the poller. The one that moves `stage` out of READING decides
// who frees the module: the worker when it was abandoned first, the poller otherwise.
struct load_job {
    std::string bytes;
    std::atomic<int> stage{READING};
    DUH *module = nullptr;  // written by the worker before it leaves READING
};

namespace {

void read_module(std::shared_ptr<load_job> job)
{
    DUMBFILE *f = dumbfile_open_memory(job->bytes.data(), static_cast<long>(job->bytes.size()));
    // The quick reader skips the library's walk through the whole song to measure its
    // length, which the game never asks for and which takes minutes on some small modules.
    DUH *module = f ? dumb_read_it_quick(f) : nullptr;
    if (f)
        dumbfile_close(f);
    job->module = module;
    if (job->stage.exchange(FINISHED) == ABANDONED && module)
        unload_duh(module);
    music_threads_alive--;
}

}  // namespace

struct module_load {
    std::shared_ptr<load_job> job;
    clock_type::time_point deadline;
    bool given_up = false;
    bool handed_over = false;
};

module_load *module_load_start(std::string bytes, double deadline_seconds)
{
    auto *load = new module_load;
    load->job = std::make_shared<load_job>();
    load->job->bytes = std::move(bytes);
    load->deadline = clock_type::now() + std::chrono::duration_cast<clock_type::duration>(
                                             std::chrono::duration<double>(deadline_seconds));
    music_threads_alive++;
    std::thread(read_module, load->job).detach();
    return load;
}

load_state module_load_poll(module_load *load, DUH **module)
{
    *module = nullptr;
    if (load->given_up)
        return load_state::too_slow;
    load_job &job = *load->job;
    int stage = job.stage.load();
    if (stage == READING && clock_type::now() >= load->deadline) {
        if (job.stage.compare_exchange_strong(stage, ABANDONED)) {
            load->given_up = true;
            return load_state::too_slow;
        }
    }
    if (stage == READING)
        return load_state::pending;
    if (!job.module)
        return load_state::refused;
    if (!load->handed_over) {
        load->handed_over = true;
        *module = job.module;
    }
    return load_state::loaded;
}

void module_load_destroy(module_load *load)
{
    if (!load)
        return;
    int stage = READING;
    if (!load->given_up && !load->job->stage.compare_exchange_strong(stage, ABANDONED) &&
        load->job->module && !load->handed_over)
        unload_duh(load->job->module);
    delete load;
}
