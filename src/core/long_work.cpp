// The queue of long work, run by the main loop between ticks.
#include "core/long_work.h"

#include <deque>
#include <utility>

namespace {

std::deque<long_work> queue;

// Takes the first work off the queue before telling it, so that its finish may queue more.
void retire_first(bool done)
{
    long_work w = std::move(queue.front());
    queue.pop_front();
    if (w.finish)
        w.finish(done);
}

}  // namespace

void queue_long_work(long_work w)
{
    queue.push_back(std::move(w));
}

bool long_work_queued()
{
    return !queue.empty();
}

bool long_work_slice(int ticks)
{
    if (queue.empty())
        return false;
    if (queue.front().slice(ticks))
        retire_first(true);
    return true;
}

double long_work_progress()
{
    if (queue.empty() || !queue.front().progress)
        return -1.0;
    const double p = queue.front().progress();
    return p < 0.0 ? 0.0 : (p > 1.0 ? 1.0 : p);
}

void finish_long_work()
{
    constexpr int TICKS_A_SLICE = 1 << 20;
    while (long_work_slice(TICKS_A_SLICE)) {
    }
}

void cancel_long_work()
{
    while (!queue.empty())
        retire_first(false);
}
