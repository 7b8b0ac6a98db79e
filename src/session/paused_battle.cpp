// Keeping the battle paused at the end of the program and resuming it at a later start.
#include "session/paused_battle.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

#include "battle/keyframes.h"
#include "core/long_work.h"
#include "core/paths.h"
#include "core/printable_name.h"
#include "replay/battle_rebuild.h"
#include "replay/paused_replay.h"
#include "replay/replay_dir.h"
#include "replay/replay_file.h"
#include "session/battle_recording.h"
#include "world/world.h"

void keep_paused_battle()
{
    replay r;
    if (!current_world || !game_running || !battle_recording_of(current_world, r))
        return;
    std::string bytes;
    const int error = write_replay_bytes(r, bytes) ? keep_paused_replay(bytes) : EINVAL;
    if (error != 0 && !note_read_only_replays(replay_directory(config_path)))
        std::fprintf(stderr, "kestrawn: the paused battle could not be kept in %s: %s\n",
                     printable_name(paused_replay_path()).c_str(), std::strerror(error));
}

namespace {

struct resume {
    std::string claimed;  // the kept file, moved out of the way while it is rebuilt
    replay r;
    terrain_progress_fn progress = nullptr;
    void *ctx = nullptr;
    void (*then)() = nullptr;
    battle_rebuild *rebuild = nullptr;
    std::string why;         // why it cannot be resumed, once known
    bool read_only = false;  // read where it lies in a read-only directory, and left there
};

void refuse(const std::string &why)
{
    std::fprintf(stderr, "kestrawn: the paused battle in %s cannot be resumed: %s\n",
                 printable_name(paused_replay_path()).c_str(), why.c_str());
}

bool resume_slice(resume &b, int ticks)
{
    if (!b.why.empty())
        return true;
    if (!b.rebuild) {
        b.rebuild = battle_rebuild_begin(b.r, static_cast<int>(b.r.header.tick_count), nullptr,
                                         b.progress, b.ctx, b.why);
        return !b.rebuild;
    }
    return battle_rebuild_step(b.rebuild, ticks);
}

void resume_finish(resume &b, bool done)
{
    battle_rebuild *rebuild = b.rebuild;
    b.rebuild = nullptr;
    if (!done) {
        // The program ends first: the battle stays kept for the next run.
        battle_rebuild_drop(rebuild);
        if (!b.read_only && std::rename(b.claimed.c_str(), paused_replay_path().c_str()) != 0)
            unlink(b.claimed.c_str());
        return;
    }
    keyframe_series keys;
    world *w = nullptr;
    if (b.why.empty())
        w = battle_rebuild_end(rebuild, &keys, b.why);
    else
        battle_rebuild_drop(rebuild);
    if (!b.read_only)
        unlink(b.claimed.c_str());
    if (w) {
        play_rebuilt_battle(w);
        // The whole battle goes on into its own copy, found by what it held at the pause.
        const std::string copy = find_battle_copy(replay_directory(config_path), b.r.header);
        continue_battle_recording(w, replay_prefix(b.r, b.r.header.tick_count),
                                  b.r.header.recorded_at, copy, keys);
    } else {
        refuse(b.why);
    }
    if (b.then)
        b.then();
}

}  // namespace

bool queue_resume_kept_battle(terrain_progress_fn progress, void *ctx, void (*then)())
{
    if (game_running || !paused_replay_waiting())
        return false;
    auto b = std::make_shared<resume>();
    int claim_error = claim_paused_replay(b->claimed);
    settle_paused_replay();
    // A read-only directory is left as it is: the kept file is read where it lies, and stays.
    b->read_only = claim_error == EACCES && note_read_only_replays(replay_directory(config_path));
    if (b->read_only) {
        b->claimed = paused_replay_path();
        claim_error = 0;
    }
    if (claim_error != 0) {
        refuse(claim_error == ENOENT ? "another game resumed it first"
                                     : std::strerror(claim_error));
        return false;
    }
    if (read_replay_file(b->claimed.c_str(), b->r, b->why) == replay_status::ok)
        b->why = paused_replay_refusal(b->r.header);
    else if (b->why.empty())
        b->why = "it cannot be read";
    b->progress = progress;
    b->ctx = ctx;
    b->then = then;
    long_work work;
    work.slice = [b](int ticks) { return resume_slice(*b, ticks); };
    work.progress = [b] { return b->rebuild ? battle_rebuild_progress(b->rebuild) : 0.0; };
    work.finish = [b](bool done) { resume_finish(*b, done); };
    queue_long_work(std::move(work));
    return true;
}
