// Frame-rate counter: a ring of per-tick frame counts with a running total.
#include "shell/frame_counter.h"

#include <cstdlib>

// Keeps the sum of the last n ticks' frame counts up to date without adding up the ring again.
// Drawn frames gather in a pending count, and each tick moves that count into the ring. A null
// counter is accepted by the other calls, so a failed creation merely shows 0.
frame_counter *frame_counter_create(int n)
{
    if (n < 1)
        n = 1;
    frame_counter *counter = static_cast<frame_counter *>(std::malloc(sizeof(frame_counter)));
    if (!counter)
        return nullptr;
    counter->ring = static_cast<int *>(std::malloc(sizeof(int) * n));
    if (!counter->ring) {
        std::free(counter);
        return nullptr;
    }
    for (int i = 0; i < n; i++)
        counter->ring[i] = 1;
    counter->size = n;
    counter->index = 0;
    counter->frames = 0;
    counter->total = n;
    return counter;
}

void frame_counter_tick(frame_counter *counter)
{
    if (!counter)
        return;
    counter->index = (counter->index + 1) % counter->size;
    // Must come before the slot is overwritten, as it subtracts the oldest count: total 3, 2 new
    // frames and an old 1 give 4.
    counter->total = counter->total + counter->frames - counter->ring[counter->index];
    counter->ring[counter->index] = counter->frames;
    counter->frames = 0;
}

void frame_counter_frame(frame_counter *counter)
{
    if (counter)
        counter->frames++;
}

int frame_counter_fps(const frame_counter *counter)
{
    return counter ? counter->total : 0;
}

void frame_counter_destroy(frame_counter *counter)
{
    if (!counter)
        return;
    std::free(counter->ring);
    std::free(counter);
}
