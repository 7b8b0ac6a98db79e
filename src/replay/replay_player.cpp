// Playing a replay headless: the battle rebuilt from its seed and stepped tick by tick, each
// block's checkpoint compared, keyframes of everything that moves kept for seeking.
#include "replay/replay_player.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "battle/battle_runner.h"
#include "battle/battle_tick.h"
#include "battle/bullet.h"
#include "battle/effect.h"
#include "battle/opponent_pilot.h"
#include "battle/world_setup.h"
#include "core/data_objects.h"
#include "replay/replay_identity.h"
#include "world/world.h"

namespace {

constexpr int KEYFRAME_SECONDS = 10;
// About three hours of battle; seeking past the last is done by stepping from it. Keeps the
// memory of a day-long replay in bounds.
constexpr size_t MAX_KEYFRAMES = 1000;

}  // namespace

// Outside the unnamed namespace: replay_player, declared in the header, holds them.
// Everything of a world that a battle changes; the terrain never does.
struct replay_keyframe {
    int tick;
    std::vector<actor> actors;
    std::vector<pickup> pickups;
    std::vector<bullet> bullets;                 // the live ones
    std::vector<std::vector<particle>> effects;  // the live ones
    float camera[2];
    int alive_count;
    int game_over;
    battle_figures figures;
    battle_rng rng;
    opponent_pilot pilot;
};

struct replay_player {
    replay rec;
    world *w = nullptr;
    int tick = 0;
    int desync_tick = -1;
    std::string disagreement;  // what of the header the play contradicted, at desync_tick
    int keyframe_every = 0;
    opponent_pilot pilot{};
    std::vector<replay_keyframe>
        keyframes;  // in tick order, from tick 0 up to the furthest reached
};

uint64_t replay_checkpoint(const world *w)
{
    // Mixed so that neither half can cancel the other.
    const uint64_t a = world_checksum(w);
    const uint64_t b = battle_rng_hash(&w->rng);
    return a ^ (b * 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
}

namespace {

void take_keyframe(replay_player *p)
{
    const world *w = p->w;
    replay_keyframe k;
    k.tick = p->tick;
    k.actors.assign(w->actors, w->actors + w->actor_count);
    k.pickups.assign(w->pickups, w->pickups + w->pickup_count);
    k.bullets.assign(w->bullets, w->bullets + w->bullet_count);
    k.effects.resize(w->effect_count);
    for (int i = 0; i < w->effect_count; i++)
        k.effects[i].assign(w->effects[i].particles, w->effects[i].particles + w->effects[i].count);
    k.camera[0] = w->camera[0];
    k.camera[1] = w->camera[1];
    k.alive_count = w->alive_count;
    k.game_over = w->game_over;
    k.figures = w->figures;
    k.rng = w->rng;
    k.pilot = p->pilot;
    p->keyframes.push_back(std::move(k));
}

// False when memory for the effects' particles ran out (the world is then left without them).
bool restore_keyframe(replay_player *p, const replay_keyframe &k)
{
    world *w = p->w;
    // memcpy must not be given the null data of an empty vector, even for no bytes.
    if (!k.actors.empty())
        std::memcpy(w->actors, k.actors.data(), sizeof(actor) * k.actors.size());
    if (!k.pickups.empty())
        std::memcpy(w->pickups, k.pickups.data(), sizeof(pickup) * k.pickups.size());
    for (int i = 0; i < w->bullet_capacity; i++)
        clear_bullet(&w->bullets[i]);
    w->bullet_count = static_cast<int>(k.bullets.size());
    if (!k.bullets.empty())
        std::memcpy(w->bullets, k.bullets.data(), sizeof(bullet) * k.bullets.size());
    for (int i = 0; i < w->effect_count; i++)
        free_effect(&w->effects[i]);
    w->effect_count = 0;
    bool whole = true;
    for (const std::vector<particle> &e : k.effects) {
        effect &slot = w->effects[w->effect_count];
        slot.particles = static_cast<particle *>(malloc(sizeof(particle) * (e.size() + 1)));
        if (!slot.particles) {
            whole = false;
            break;
        }
        if (!e.empty())
            std::memcpy(slot.particles, e.data(), sizeof(particle) * e.size());
        slot.count = static_cast<int>(e.size());
        w->effect_count++;
    }
    w->camera[0] = k.camera[0];
    w->camera[1] = k.camera[1];
    w->alive_count = k.alive_count;
    w->game_over = k.game_over;
    w->figures = k.figures;
    w->rng = k.rng;
    battle_events_clear(&w->events);
    p->pilot = k.pilot;
    p->tick = k.tick;
    return whole;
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
    if (p->tick % p->keyframe_every == 0 && p->keyframes.back().tick < p->tick &&
        p->keyframes.size() < MAX_KEYFRAMES)
        take_keyframe(p);
    return REPLAY_STEP_OK;
}

}  // namespace

replay_player *replay_player_create(const replay &r, terrain_progress_fn progress, void *ctx,
                                    std::string *why)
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
    p->keyframe_every = KEYFRAME_SECONDS * static_cast<int>(r.header.logic_framerate);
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
    take_keyframe(p);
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
    const int length = replay_player_length(p);
    if (tick < 0)
        tick = 0;
    if (tick > length)
        tick = length;
    if (p->desync_tick >= 0 && tick > p->desync_tick)
        tick = p->desync_tick;

    // The nearest keyframe at or before the target, unless the current tick is nearer.
    const replay_keyframe *from = &p->keyframes.front();
    for (const replay_keyframe &k : p->keyframes)
        if (k.tick <= tick)
            from = &k;
    if (tick < p->tick || from->tick > p->tick) {
        if (!restore_keyframe(p, *from)) {
            // Particles lost to a lack of memory: rebuild the tick from the start instead.
            for (int i = 0; i < p->w->effect_count; i++)
                free_effect(&p->w->effects[i]);
            p->w->effect_count = 0;
            restore_keyframe(p, p->keyframes.front());
        }
    }
    while (p->tick < tick && step_once(p) == REPLAY_STEP_OK) {
    }
    battle_events_clear(&p->w->events);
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
