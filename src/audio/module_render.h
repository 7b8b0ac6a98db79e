// One tune rendered ahead on a thread of its own into a buffer the main thread drains, so a
// module that is slow to render never holds up the game: it is found too slow instead.
#pragma once

#include <cstdint>

struct DUH;
struct module_render;

// Starts rendering `module` from `order` as signed 16-bit stereo at `frequency` Hz,
// keeping up to `ahead` frames ready. The module must outlive the render (see stop).
module_render *module_render_start(DUH *module, int order, int frequency, int ahead);
// Frames ready to take.
int module_render_ready(module_render *r);
// Moves up to `frames` stereo frames into `out`; returns how many.
int module_render_take(module_render *r, int16_t *out, int frames);
// The module's song has ended: no more frames will come.
bool module_render_ended(module_render *r);
// Frames rendered so far.
long module_render_position(module_render *r);
// More processor time has gone into rendering than the sound it made lasts, counting a
// library call still running: the module cannot be played in real time on this machine.
bool module_render_too_slow(module_render *r);
// Tells the thread to stop and forgets the render; the thread ends after the library call
// in progress. With `wait`, waits a moment for that: false when the call did not return,
// so the module is still in use and must never be freed. The game does not wait (a stuck
// call would hold up the loop); the count of live threads tells it at exit.
bool module_render_stop(module_render *r, bool wait);
