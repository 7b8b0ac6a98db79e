// Recording a battle tick by tick.
#include "replay/internal/replay_recorder.h"

#include "battle/battle_runner.h"
#include "replay/internal/replay_identity.h"
#include "replay/internal/replay_player.h"
#include "world/world.h"

namespace {

// Asked once: the compiler and libraries do not change while the program runs.
const std::string &this_build()
{
    // Built on the first call; the reference stays valid for the rest of the program.
    static const std::string id = replay_build_id();
    return id;
}

}  // namespace

void replay_recorder_begin(replay_recorder *r, const world *w, replay_pilot pilot,
                           uint32_t logic_framerate, uint64_t data_hash)
{
    // Clearing first matters: a finished replay left in r->full would be returned in place of the
    // new recording.
    replay_recorder_clear(r);
    replay_header &h = r->rec.header;
    h.build_id = this_build();
    h.data_hash = data_hash;
    h.seed = w->seed;
    h.pilot = pilot;
    h.logic_framerate = logic_framerate;
    // Actor 0 is the player, so it is not counted.
    h.opponents = static_cast<uint32_t>(w->actor_count - 1);
    r->active = true;
}

void replay_recorder_continue(replay_recorder *r, const replay &prefix, uint64_t data_hash)
{
    // prefix must not be r's own recording, which this wipes before the copy. Its checkpoints must
    // cover whole blocks only, since replay_recorder_tick adds the next one at the next block
    // boundary.
    replay_recorder_clear(r);
    r->rec = prefix;
    r->rec.header.build_id = this_build();
    r->rec.header.data_hash = data_hash;
    r->active = true;
}

// Call it after the battle tick has run, with the inputs that tick was given: the end and the
// checkpoint are read from the world as the tick left it, which is where the player compares them.
void replay_recorder_tick(replay_recorder *r, const world *w, const input_set *given)
{
    if (!r->active)
        return;
    replay_header &h = r->rec.header;
    if (h.pilot == replay_pilot::player) {
        // A null input set is still stored as one entry, keeping one input per tick as
        // replay_player_create demands.
        static const int nothing_held[REPLAY_INPUT_COUNT] = {};
        r->rec.inputs.push_back(pack_inputs(given ? given->held : nothing_held));
    }
    // tick is the index of the tick just run, while tick_count now includes it. Only the first
    // tick seen with the battle over sets end_tick and result.
    const uint32_t tick = h.tick_count++;
    if (h.end_tick == REPLAY_NO_END_TICK && w->game_over != GAME_RUNNING) {
        h.end_tick = static_cast<int32_t>(tick);
        h.result = w->game_over == GAME_WON ? replay_result::won : replay_result::lost;
    }
    if (h.tick_count % REPLAY_TICKS_PER_BLOCK == 0)
        r->rec.checkpoints.push_back(replay_checkpoint(w));
    if (h.tick_count == replay_max_ticks(h.logic_framerate))
        replay_recorder_finish(r, w);
}

void replay_recorder_finish(replay_recorder *r, const world *w)
{
    // r->full must still be empty here, or replay_recorder_replay would hand back the old copy.
    // The time of 0 is replaced whenever the replay is asked for.
    if (!r->active)
        return;
    // The world plays on unrecorded: keep it as it stood after the last recorded tick.
    r->full = replay_recorder_replay(r, w, 0);
    r->active = false;
}

void replay_recorder_note_speed(replay_recorder *r, int percent)
{
    uint32_t &slowest = r->rec.header.game_speed;
    if (r->active && percent >= 1 && uint32_t(percent) < slowest)
        slowest = static_cast<uint32_t>(percent);
}

replay replay_recorder_replay(const replay_recorder *r, const world *w, int64_t recorded_at)
{
    if (r->full.header.tick_count != 0) {
        replay out = r->full;
        out.header.recorded_at = recorded_at;
        return out;
    }
    // The closing values and the checkpoint of an unfinished last block go into a copy, so
    // recording can continue in r->rec without a checkpoint in mid-block.
    replay out = r->rec;
    replay_header &h = out.header;
    h.recorded_at = recorded_at;
    h.kills = static_cast<uint32_t>(w->actors[0].kills);
    h.outlasted = w->figures.fell ? w->figures.outlasted : REPLAY_NOT_FALLEN;
    h.final_checksum = world_checksum(w);
    if (h.tick_count % REPLAY_TICKS_PER_BLOCK != 0)
        out.checkpoints.push_back(replay_checkpoint(w));
    return out;
}

void replay_recorder_clear(replay_recorder *r)
{
    r->rec = replay{};
    r->full = replay{};
    r->active = false;
}
