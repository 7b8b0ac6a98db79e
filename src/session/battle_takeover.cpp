// Taking over an ended battle from its recording.
#include "session/battle_takeover.h"

#include <cstdio>
#include <string>

#include "replay/battle_rebuild.h"
#include "session/battle_recording.h"
#include "session/battle_session.h"

int take_over_tick(const replay_header &h)
{
    if (h.end_tick < 0)
        return -1;
    const int64_t tick = int64_t(h.end_tick) - int64_t(TAKE_OVER_SECONDS) * h.logic_framerate;
    return tick > 0 ? static_cast<int>(tick) : 0;
}

bool take_over_ended_battle(terrain_progress_fn progress, void *ctx, int64_t now)
{
    replay r;
    if (!battle_recording_of(battle_in_play(), r))
        return false;
    const int tick = take_over_tick(r.header);
    if (tick < 0)
        return false;
    // The battle as it ended keeps its own copy: written before its recording moves on.
    if (!save_battle_recording()) {
        std::fprintf(stderr, "kestrawn: the battle is not taken over: its replay is not saved\n");
        return false;
    }
    std::string why;
    world *w = rebuild_recorded_battle(r, tick, progress, ctx, why);
    if (!w) {
        std::fprintf(stderr, "kestrawn: the battle cannot be taken over: %s\n", why.c_str());
        return false;
    }
    replay prefix = replay_prefix(r, static_cast<uint32_t>(tick));
    // A battle taken over before keeps the earlier mark: it was not played straight since.
    if (prefix.header.taken_over_at == REPLAY_NOT_TAKEN_OVER)
        prefix.header.taken_over_at = tick;
    play_rebuilt_battle(w);
    continue_battle_recording(w, prefix, now, "");
    return true;
}
