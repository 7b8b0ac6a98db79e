// Work too long for one logic tick (rebuilding a battle, seeking in a recording, saving one):
// queued by a screen's logic or entry and run by the main loop between ticks, a slice at a
// time, with a frame drawn and the end signals heard between slices. The ticks that fell due
// meanwhile are dropped afterwards, so play goes on from the moment the work ended.
#pragma once

#include <functional>

struct long_work {
    // Does a bounded piece of the work: at most `ticks` simulated battle ticks, or one step of
    // work that has none. True when the work is done. Must be set.
    std::function<bool(int ticks)> slice;
    // How far it has got, 0..1, for the bar drawn meanwhile. May be empty (no bar).
    std::function<double()> progress;
    // Called once when the work leaves the queue: `done` false when the program ends before
    // the work did (whatever it was to change then stays as it was). May be empty.
    std::function<void(bool done)> finish;
};

// Queues `w` behind the work queued already; works run one after another in that order.
void queue_long_work(long_work w);
bool long_work_queued();
// Runs the next slice of the first work queued (finishing it when that slice was its last).
// False when nothing was queued.
bool long_work_slice(int ticks);
// How far the first work queued has got, 0..1; negative when it gives no figure.
double long_work_progress();
// Runs every work queued to its end at once: for a run with no screen to keep answering.
void finish_long_work();
// Gives up every work queued (each finish told so): the program is ending.
void cancel_long_work();
