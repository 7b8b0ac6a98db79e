// Verifying a replay: the whole battle played headless against its checkpoints.
#include "replay/internal/replay_verify.h"

#include <cstdio>

#include "battle/battle_runner.h"
#include "replay/internal/replay_player.h"
#include "world/world.h"

replay_verdict verify_replay(const replay &r)
{
    replay_verdict v;
    // On failure the verdict carries only the reason, with created not set by this function.
    replay_player *p = replay_player_create(r, nullptr, nullptr, &v.why);
    if (!p)
        return v;
    v.created = true;
    world *w = replay_player_world(p);
    int step;
    while ((step = replay_player_step(p)) == REPLAY_STEP_OK) {
        // The player has already counted the tick, so its index is one less: a battle over after
        // 100 steps ended at tick 99.
        if (v.end_tick < 0 && w->game_over != GAME_RUNNING)
            v.end_tick = replay_player_tick(p) - 1;
    }
    v.ticks = replay_player_tick(p);
    v.desync_tick = replay_player_desync_tick(p);
    v.disagreement = replay_player_disagreement(p);
    // The final checksum is compared only when every tick was played.
    if (step == REPLAY_STEP_END && world_checksum(w) != r.header.final_checksum)
        v.desync_tick = v.ticks;
    // Read before the player is destroyed, which frees the world.
    v.result = w->game_over;
    v.kills = w->actors[0].kills;
    replay_player_destroy(p);
    return v;
}

std::string battle_time(int ticks, int logic_framerate)
{
    // Whole seconds, rounded down: 3725 ticks at 50 per second give 74, shown as 1:14.
    const int seconds = logic_framerate > 0 ? ticks / logic_framerate : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}
