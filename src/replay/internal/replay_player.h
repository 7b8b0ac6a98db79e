// Watching a recorded battle without a screen: the battle rebuilt from the replay's seed in a
// world of its own (never the battle in play), stepped with the recorded inputs or the opponents'
// routine, each block's checkpoint compared, keyframes kept for seeking. Drawing, sound and
// keys belong to whoever shows it.
#pragma once

#include <cstdint>
#include <string>

#include "replay/replay.h"
#include "world/terrain.h"

struct keyframe_series;
struct world;

// The checkpoint of a world: its checksum combined with its random stream's state.
uint64_t replay_checkpoint(const world *w);

// What replay_player_step did.
enum replay_step_result {
    REPLAY_STEP_OK = 0,           // one tick run, in sync so far
    REPLAY_STEP_END = 1,          // no ticks left: nothing run
    REPLAY_STEP_OUT_OF_SYNC = 2,  // a checkpoint differed: the player stands at that tick
};

struct replay_player;  // owns its replay, its world and its keyframes

// Builds the battle's world from the replay's seed (terrain progress through `progress`, which
// may be null) and stands at tick 0. Null with `why` set when it cannot (out of memory).
// game_data must be loaded, as for any battle (battle_load_data without a screen). `known`,
// when given, are keyframes taken as this very battle was played (a recording of the
// player's inputs; tick 0's may be missing); the player starts with them, sharing them,
// instead of tick 0's alone.
replay_player *replay_player_create(const replay &r, terrain_progress_fn progress, void *ctx,
                                    std::string *why, const keyframe_series *known = nullptr);
void replay_player_destroy(replay_player *p);  // null is ignored

const replay_header &replay_player_header(const replay_player *p);
world *replay_player_world(replay_player *p);      // the world as of the current tick
int replay_player_tick(const replay_player *p);    // ticks run so far
int replay_player_length(const replay_player *p);  // header.tick_count

// Runs one recorded tick (its inputs, or the opponents' routine for that pilot), checks the
// checkpoint at each block's end, takes keyframes as it passes (battle/keyframes.h). The
// tick's events are left in the world, unplayed. Once out of sync it runs nothing more and
// keeps answering REPLAY_STEP_OUT_OF_SYNC until a seek moves back before that tick.
int replay_player_step(replay_player *p);
// Ticks run when a checkpoint differed (a block's end: a multiple of 100 or the length), or
// when the play contradicted what the header says of the battle: its end tick (as the tick
// that ends it is run), the tick it was taken over at (the battle still running then), its
// result, the player's kills, the opponents and those the player outlasted (after the last
// tick). -1 while in sync.
int replay_player_desync_tick(const replay_player *p);
// For a desync of the second kind, the field and both values ("kills: 999 in the header, 0 as
// played"); empty otherwise.
const std::string &replay_player_disagreement(const replay_player *p);

// Moves to `tick` (clamped to 0..length, and to the desync tick once known): back from the
// nearest keyframe at or before it (tick 0 is always one), forward by stepping. The events
// of skipped ticks are dropped: the world holds none afterwards.
void replay_player_seek(replay_player *p, int tick);
// The same seek in slices: _begin moves to the keyframe (cheap), each _on runs at most
// `most_ticks` of the ticks after it and is true once the player stands at the tick (or at
// the desync tick found on the way). The events of the ticks run are dropped.
void replay_player_seek_begin(replay_player *p, int tick);
bool replay_player_seek_on(replay_player *p, int most_ticks);
// How far the seek under way has got, 0..1 (1 when none is).
double replay_player_seek_progress(const replay_player *p);
// The keyframes so far, in tick order from tick 0 (a copy shares them).
const keyframe_series &replay_player_keyframes(const replay_player *p);

// Hands the world, as of the current tick, to the caller (who frees it with
// battle_world_destroy, or makes it the battle in play): a battle taken over or resumed plays on
// in it. Afterwards the player may only be destroyed.
world *replay_player_release_world(replay_player *p);

// A warning for a replay made by another build or with another game.dat: it still plays and
// its checkpoints are trusted. Empty when both match. `data_hash` is that of the game.dat in
// use (0 for the stand-in data).
std::string replay_identity_warning(const replay_header &h, uint64_t data_hash);
