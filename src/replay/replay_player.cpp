// Playing a replay headless: the battle rebuilt from its seed and stepped tick by tick, each
// block's checkpoint compared, keyframes of everything that moves kept for seeking.
#include "replay/internal/replay_player.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "battle/battle_runner.h"
#include "battle/battle_tick.h"
#include "battle/bullet.h"
#include "battle/effect.h"
#include "battle/keyframes.h"
#include "battle/opponent_pilot.h"
#include "battle/world_setup.h"
#include "core/data_objects.h"
#include "replay/internal/replay_identity.h"
#include "world/world.h"

struct replay_player {
    replay rec;
    world *w = nullptr;
    int tick = 0;
    int desync_tick = -1;
    std::string disagreement;  // what of the header the play contradicted, at desync_tick
    opponent_pilot pilot{};
    keyframe_series keyframes;  // from tick 0 up to the furthest reached
    int seek_target = -1;       // where a seek in slices goes, -1 while none is under way
    int seek_from = 0;          // where its stepping began
};

uint64_t replay_checkpoint(const world *w)
{
    // Mixed so that neither half can cancel the other.
    const uint64_t a = world_checksum(w);
    const uint64_t b = battle_rng_hash(&w->rng);
    return a ^ (b * 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
}

namespace {

void keep_keyframe(replay_player *p)
{
    keyframes_add(&p->keyframes, take_keyframe(p->w, p->tick, p->pilot));
}

void go_to_keyframe(replay_player *p, const battle_keyframe &k)
{
    if (!restore_keyframe(p->w, k)) {
        // Particles lost to a lack of memory: rebuild the tick from the start instead.
        for (int i = 0; i < p->w->effect_count; i++)
            free_effect(&p->w->effects[i]);
        p->w->effect_count = 0;
        const battle_keyframe &first = *p->keyframes.frames.front();
        restore_keyframe(p->w, first);
        p->pilot = first.pilot;
        p->tick = first.tick;
        return;
    }
    p->pilot = k.pilot;
    p->tick = k.tick;
}

const char *result_text(int game_over)
{
    return game_over == GAME_WON ? "won" : game_over == GAME_LOST ? "lost" : "still running";
}

// What the header says of the battle against what the tick just run (tick `ran`) shows; empty
// when they agree. The end tick is checked where it falls, the rest after the last tick.
std::string claim_disagreement(const replay_header &h, const world *w, int ran, bool was_running,
                               bool last)
{
    const bool ended_here = was_running && w->game_over != GAME_RUNNING;
    if (ended_here != (h.end_tick == ran))
        return "end tick: " + (h.end_tick < 0 ? std::string("none") : std::to_string(h.end_tick)) +
               " in the header, " + (ended_here ? std::to_string(ran) : std::string("later")) +
               " as played";
    // The player took the battle over from a battle that was still running at that tick.
    if (h.taken_over_at == ran && !was_running)
        return "take-over tick: " + std::to_string(h.taken_over_at) +
               " in the header, after the battle's end as played";
    if (!last)
        return "";
    const int claimed = h.result == replay_result::won    ? GAME_WON
                        : h.result == replay_result::lost ? GAME_LOST
                                                          : GAME_RUNNING;
    if (claimed != w->game_over)
        return std::string("result: ") + result_text(claimed) + " in the header, " +
               result_text(w->game_over) + " as played";
    if (h.kills != static_cast<uint32_t>(w->actors[0].kills))
        return "kills: " + std::to_string(h.kills) + " in the header, " +
               std::to_string(w->actors[0].kills) + " as played";
    if (h.opponents != static_cast<uint32_t>(w->actor_count - 1))
        return "opponents: " + std::to_string(h.opponents) + " in the header, " +
               std::to_string(w->actor_count - 1) + " as played";
    // A header of a format before the opponents were recorded says nothing of this (-1 with
    // the designed 64); format 3 says -1 only of a player still standing.
    const int outlasted = w->figures.fell ? w->figures.outlasted : REPLAY_NOT_FALLEN;
    const bool says = h.outlasted != REPLAY_NOT_FALLEN || h.opponents != DEFAULT_OPPONENTS;
    const auto text = [](int n) {
        return n == REPLAY_NOT_FALLEN ? std::string("still standing") : std::to_string(n);
    };
    if (says && h.outlasted != outlasted)
        return "outlasted: " + text(h.outlasted) + " in the header, " + text(outlasted) +
               " as played";
    return "";
}

// One recorded tick: replay_player_step, and each step of a seek.
int step_once(replay_player *p)
{
    if (p->desync_tick >= 0 && p->tick >= p->desync_tick)
        return REPLAY_STEP_OUT_OF_SYNC;
    if (p->tick >= replay_player_length(p))
        return REPLAY_STEP_END;
    world *w = p->w;
    input_set in{};
    if (p->rec.header.pilot == replay_pilot::player)
        unpack_inputs(p->rec.inputs[p->tick], in.held);
    else
        opponent_pilot_decide(&p->pilot, w, &in);
    const bool was_running = w->game_over == GAME_RUNNING;
    battle_tick(w, &in);
    p->tick++;

    if (p->tick % REPLAY_TICKS_PER_BLOCK == 0 || p->tick == replay_player_length(p)) {
        const size_t block = (p->tick - 1) / REPLAY_TICKS_PER_BLOCK;
        if (replay_checkpoint(w) != p->rec.checkpoints[block]) {
            p->desync_tick = p->tick;
            return REPLAY_STEP_OUT_OF_SYNC;
        }
    }
    p->disagreement = claim_disagreement(p->rec.header, w, p->tick - 1, was_running,
                                         p->tick == replay_player_length(p));
    if (!p->disagreement.empty()) {
        p->desync_tick = p->tick;
        return REPLAY_STEP_OUT_OF_SYNC;
    }
    if (keyframe_due(p->keyframes, p->tick))
        keep_keyframe(p);
    return REPLAY_STEP_OK;
}

}  // namespace

replay_player *replay_player_create(const replay &r, terrain_progress_fn progress, void *ctx,
                                    std::string *why, const keyframe_series *known)
{
    const bool inputs_fit = r.header.pilot == replay_pilot::player
                                ? r.inputs.size() == r.header.tick_count
                                : r.inputs.empty();
    if (!inputs_fit || r.checkpoints.size() != replay_block_count(r.header.tick_count) ||
        r.header.logic_framerate < 1) {
        if (why)
            *why = "the replay's inputs and checkpoints do not match its tick count";
        return nullptr;
    }
    replay_player *p = new (std::nothrow) replay_player;
    if (!p) {
        if (why)
            *why = "not enough memory to play the replay";
        return nullptr;
    }
    p->rec = r;
    // The battle runs at the replay's own rate, with the pictures of the game.dat in use.
    p->w =
        battle_world_create(r.header.seed, static_cast<int>(r.header.opponents),
                            {static_cast<int>(r.header.logic_framerate), game_data}, progress, ctx);
    if (!p->w) {
        delete p;
        if (why)
            *why = "not enough memory to build the replay's battlefield";
        return nullptr;
    }
    opponent_pilot_start(&p->pilot, r.header.seed);
    // The battle's own keyframes, taken as it was played, when they are of this recording;
    // tick 0's is this world's own unless they hold it.
    const bool known_fits = known && r.header.pilot == replay_pilot::player &&
                            !known->frames.empty() &&
                            known->frames.back()->tick <= replay_player_length(p);
    if (known_fits && known->frames.front()->tick == 0) {
        p->keyframes = *known;
        return p;
    }
    keyframes_start(&p->keyframes, KEYFRAME_SECONDS * static_cast<int>(r.header.logic_framerate));
    keep_keyframe(p);
    if (p->keyframes.frames.empty()) {
        replay_player_destroy(p);
        if (why)
            *why = "not enough memory to play the replay";
        return nullptr;
    }
    if (known_fits) {
        p->keyframes.every = known->every;
        p->keyframes.cap = known->cap;
        p->keyframes.frames.insert(p->keyframes.frames.end(), known->frames.begin(),
                                   known->frames.end());
    }
    return p;
}

void replay_player_destroy(replay_player *p)
{
    if (!p)
        return;
    battle_world_destroy(p->w);
    delete p;
}

const replay_header &replay_player_header(const replay_player *p)
{
    return p->rec.header;
}

world *replay_player_world(replay_player *p)
{
    return p->w;
}

int replay_player_tick(const replay_player *p)
{
    return p->tick;
}

int replay_player_length(const replay_player *p)
{
    return static_cast<int>(p->rec.header.tick_count);
}

int replay_player_step(replay_player *p)
{
    return step_once(p);
}

int replay_player_desync_tick(const replay_player *p)
{
    return p->desync_tick;
}

const std::string &replay_player_disagreement(const replay_player *p)
{
    return p->disagreement;
}

void replay_player_seek(replay_player *p, int tick)
{
    replay_player_seek_begin(p, tick);
    while (!replay_player_seek_on(p, 1 << 20)) {
    }
}

void replay_player_seek_begin(replay_player *p, int tick)
{
    const int length = replay_player_length(p);
    if (tick < 0)
        tick = 0;
    if (tick > length)
        tick = length;
    if (p->desync_tick >= 0 && tick > p->desync_tick)
        tick = p->desync_tick;

    // The nearest keyframe at or before the target, unless the current tick is nearer.
    const battle_keyframe *from = keyframe_at_or_before(p->keyframes, tick);
    if (tick < p->tick || from->tick > p->tick)
        go_to_keyframe(p, *from);
    p->seek_target = tick;
    p->seek_from = p->tick;
}

bool replay_player_seek_on(replay_player *p, int most_ticks)
{
    if (p->seek_target < 0)
        return true;
    for (int i = 0; i < most_ticks && p->tick < p->seek_target; i++)
        if (step_once(p) != REPLAY_STEP_OK) {
            p->seek_target = p->tick;
            break;
        }
    battle_events_clear(&p->w->events);
    if (p->tick < p->seek_target)
        return false;
    p->seek_target = -1;
    return true;
}

double replay_player_seek_progress(const replay_player *p)
{
    if (p->seek_target < 0 || p->seek_target <= p->seek_from)
        return 1.0;
    return double(p->tick - p->seek_from) / double(p->seek_target - p->seek_from);
}

const keyframe_series &replay_player_keyframes(const replay_player *p)
{
    return p->keyframes;
}

world *replay_player_release_world(replay_player *p)
{
    world *w = p->w;
    p->w = nullptr;
    return w;
}

std::string replay_identity_warning(const replay_header &h, uint64_t data_hash)
{
    const bool other_build = h.build_id != replay_build_id();
    const bool other_data = h.data_hash != data_hash;
    if (other_build && other_data)
        return "recorded by another build with other game data; it may go out of sync";
    if (other_build)
        return "recorded by another build (" + h.build_id + "); it may go out of sync";
    if (other_data)
        return "recorded with another game.dat; it may go out of sync";
    return "";
}
