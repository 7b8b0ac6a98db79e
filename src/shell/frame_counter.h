// Frame-rate counter: frames drawn during the last N logic ticks (one second at the nominal rate).
#pragma once

struct frame_counter {
    int *ring;   // frames drawn in each of the last N ticks
    int size;    // N
    int index;   // slot written by the latest tick
    int frames;  // frames drawn since the latest tick
    int total;   // sum of the ring: the reported rate
};

// A ring of N slots, each counting one frame, so the display starts at N.
frame_counter *frame_counter_create(int n);
void frame_counter_tick(frame_counter *counter);
void frame_counter_frame(frame_counter *counter);
int frame_counter_fps(const frame_counter *counter);
void frame_counter_destroy(frame_counter *counter);
