// Rebuilding a recorded battle headless, in slices, and playing on in its world.
#include "replay/internal/battle_rebuild.h"

#include "battle/battle_runner.h"
#include "battle/keyframes.h"
#include "battle/world_setup.h"
#include "replay/internal/replay_player.h"
#include "world/world.h"

// Drives a replay player to one tick of a recording and hands over the world it built.
// battle_rebuild_begin starts the seek, battle_rebuild_step is called until it returns true, and
// battle_rebuild_end checks the outcome; battle_rebuild_drop gives up early instead. The struct
// owns the player and both endings free it, so the pointer is dead after either.
struct battle_rebuild {
    replay_player *player;
    int tick;  // the tick to stand at
    uint64_t final_checksum;
    uint64_t last_checkpoint;  // 0 for a recording of no ticks
};

battle_rebuild *battle_rebuild_begin(const replay &r, int tick, const keyframe_series *known,
                                     terrain_progress_fn progress, void *ctx, std::string &why)
{
    replay_player *p = replay_player_create(r, progress, ctx, &why, known);
    if (!p)
        return nullptr;
    replay_player_seek_begin(p, tick);
    return new battle_rebuild{p, tick, r.header.final_checksum,
                              r.checkpoints.empty() ? 0 : r.checkpoints.back()};
}

bool battle_rebuild_step(battle_rebuild *b, int ticks)
{
    return replay_player_seek_on(b->player, ticks);
}

double battle_rebuild_progress(const battle_rebuild *b)
{
    return replay_player_seek_progress(b->player);
}

world *battle_rebuild_end(battle_rebuild *b, keyframe_series *keys, std::string &why)
{
    replay_player *p = b->player;
    const int reached = replay_player_tick(p);
    const int length = replay_player_length(p);
    const int tick = b->tick;
    // The first failing test gives the reason: asking for tick 500 of a 400-tick replay is
    // reported as past its length, not as left at 400. `why` must come in empty, since text
    // already in it counts as failure below.
    if (replay_player_desync_tick(p) >= 0)
        why = "the game no longer agrees with its replay at tick " +
              std::to_string(replay_player_desync_tick(p));
    else if (tick > length)
        why = "its replay holds " + std::to_string(length) + " ticks, not " + std::to_string(tick);
    else if (reached != tick)
        why = "it was left at tick " + std::to_string(reached) + " of " + std::to_string(tick);
    // The last tick's checkpoint too: a keyframe put back there was never stepped to it.
    else if (tick == length &&
             (world_checksum(replay_player_world(p)) != b->final_checksum ||
              (length > 0 && replay_checkpoint(replay_player_world(p)) != b->last_checkpoint)))
        why = "the game no longer agrees with its replay at its last tick";
    world *w = nullptr;
    if (why.empty()) {
        // The keyframes are copied while the player still exists, and only on success; otherwise
        // `keys` stays as it was.
        if (keys) {
            *keys = replay_player_keyframes(p);
            keyframes_cut(keys, tick);
        }
        // The world has to leave the player first, because the drop below destroys the player.
        w = replay_player_release_world(p);
    }
    battle_rebuild_drop(b);
    return w;
}

void battle_rebuild_drop(battle_rebuild *b)
{
    if (!b)
        return;
    replay_player_destroy(b->player);
    delete b;
}
