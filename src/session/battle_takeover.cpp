// Taking over an ended battle from its recording, as long work between ticks.
#include "session/internal/battle_takeover.h"

#include <cstdio>
#include <memory>
#include <string>

#include "battle/keyframes.h"
#include "core/long_work.h"
#include "replay/replays.h"
#include "session/battle_recording.h"
#include "session/battle_session.h"

int take_over_tick(const replay_header &h)
{
    if (h.end_tick < 0)
        return -1;
    const int64_t tick = int64_t(h.end_tick) - int64_t(TAKE_OVER_SECONDS) * h.logic_framerate;
    return tick > 0 ? static_cast<int>(tick) : 0;
}

namespace {

struct take_over {
    replay r;
    int tick = 0;
    const world *ended = nullptr;  // the battle taken over, which must still be in play
    keyframe_series keys;          // its keyframes as it was played
    int64_t now = 0;
    terrain_progress_fn progress = nullptr;
    void *ctx = nullptr;
    void (*taken)() = nullptr;
    battle_rebuild *rebuild = nullptr;
    bool saved = false;
    bool failed = false;
};

void refuse(take_over &t, const char *why)
{
    std::fprintf(stderr, "kestrawn: the battle cannot be taken over: %s\n", why);
    t.failed = true;
}

// The save, the battlefield, then the ticks to the take-over, a slice at a time.
bool take_over_slice(take_over &t, int ticks)
{
    if (t.failed)
        return true;
    if (battle_in_play() != t.ended) {
        refuse(t, "another battle is in play");
        return true;
    }
    if (!t.saved) {
        // The battle as it ended keeps its own copy: written before its recording moves on.
        t.saved = true;
        if (!save_battle_recording()) {
            std::fprintf(stderr,
                         "kestrawn: the battle is not taken over: its replay is not saved\n");
            t.failed = true;
            return true;
        }
        return false;
    }
    if (!t.rebuild) {
        std::string why;
        t.rebuild = battle_rebuild_begin(t.r, t.tick, &t.keys, t.progress, t.ctx, why);
        if (!t.rebuild)
            refuse(t, why.c_str());
        return t.failed;
    }
    return battle_rebuild_step(t.rebuild, ticks);
}

void take_over_finish(take_over &t, bool done)
{
    battle_rebuild *b = t.rebuild;
    t.rebuild = nullptr;
    if (!done || t.failed || battle_in_play() != t.ended) {
        battle_rebuild_drop(b);
        return;
    }
    std::string why;
    keyframe_series keys;
    world *w = battle_rebuild_end(b, &keys, why);
    if (!w) {
        refuse(t, why.c_str());
        return;
    }
    replay prefix = replay_prefix(t.r, static_cast<uint32_t>(t.tick));
    // Marked with this try's own tick, also on a try of a try: where it went back to, ten
    // seconds before the end of the battle it was taken from.
    prefix.header.taken_over_at = t.tick;
    play_rebuilt_battle(w);
    continue_battle_recording(w, prefix, t.now, "", keys);
    if (t.taken)
        t.taken();
}

}  // namespace

bool queue_take_over(terrain_progress_fn progress, void *ctx, int64_t now, void (*taken)())
{
    auto t = std::make_shared<take_over>();
    if (!battle_recording_of(battle_in_play(), t->r))
        return false;
    t->tick = take_over_tick(t->r.header);
    if (t->tick < 0)
        return false;
    t->ended = battle_in_play();
    if (const keyframe_series *keys = battle_recording_keyframes(t->ended))
        t->keys = *keys;
    t->now = now;
    t->progress = progress;
    t->ctx = ctx;
    t->taken = taken;
    long_work work;
    work.slice = [t](int ticks) { return take_over_slice(*t, ticks); };
    work.progress = [t] { return t->rebuild ? battle_rebuild_progress(t->rebuild) : 0.0; };
    work.finish = [t](bool done) { take_over_finish(*t, done); };
    queue_long_work(std::move(work));
    return true;
}
