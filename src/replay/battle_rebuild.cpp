// Rebuilding a recorded battle headless and playing on in its world.
#include "replay/battle_rebuild.h"

#include "battle/battle_runner.h"
#include "replay/replay_player.h"
#include "world/world.h"

world *rebuild_recorded_battle(const replay &r, int tick, terrain_progress_fn progress, void *ctx,
                               std::string &why)
{
    replay_player *p = replay_player_create(r, progress, ctx, &why);
    if (!p)
        return nullptr;
    replay_player_seek(p, tick);
    const int reached = replay_player_tick(p);
    const int length = replay_player_length(p);
    if (replay_player_desync_tick(p) >= 0)
        why = "the game no longer agrees with its replay at tick " +
              std::to_string(replay_player_desync_tick(p));
    else if (reached != tick)
        why = "its replay holds " + std::to_string(length) + " ticks, not " + std::to_string(tick);
    else if (tick == length && world_checksum(replay_player_world(p)) != r.header.final_checksum)
        why = "the game no longer agrees with its replay at its last tick";
    world *w = why.empty() ? replay_player_release_world(p) : nullptr;
    replay_player_destroy(p);
    return w;
}
