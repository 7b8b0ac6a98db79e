// Keeping the battle paused at the end of the program and resuming it at a later start.
#include "session/paused_battle.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

#include "battle/keyframes.h"
#include "battle/world_setup.h"
#include "core/file_replace.h"
#include "core/long_work.h"
#include "core/paths.h"
#include "core/printable_name.h"
#include "core/regular_file.h"
#include "replay/replay_dir.h"
#include "replay/replays.h"
#include "session/battle_recording.h"
#include "session/battle_session.h"

namespace {

// Beside the kept battle: its last keyframes, so that Continue puts it back at once instead of
// running it from its start. Only ever a help: without it, or when it is of another battle or
// build, the battle is rebuilt from its start.
constexpr const char *PAUSED_KEYFRAMES_NAME = "paused.kkeys";
constexpr long long PAUSED_KEYFRAMES_MOST_BYTES = 16 << 20;

std::string paused_keyframes_path()
{
    return replay_directory(config_path) + "/" + PAUSED_KEYFRAMES_NAME;
}

// Which battle, build and tick the keyframes are of, written before them.
std::string keyframes_identity(const replay_header &h)
{
    return replay_build_id() + "\n" + std::to_string(h.seed) + " " + std::to_string(h.recorded_at) +
           " " + std::to_string(h.tick_count) + " " + std::to_string(h.final_checksum) + "\n";
}

// The keyframes of the last two spacings before the pause (for T and the watch of its end) and
// one of the world at the pause itself.
void keep_paused_keyframes(const world *w, const replay &r)
{
    const keyframe_series *keys = battle_recording_keyframes(w);
    if (!keys || w->figures.tick != static_cast<int>(r.header.tick_count))
        return;
    keyframe_series kept = *keys;
    keyframes_cut(&kept, static_cast<int>(r.header.tick_count) - 1);
    if (auto now = take_keyframe(w, static_cast<int>(r.header.tick_count), opponent_pilot{}))
        kept.frames.push_back(std::move(now));
    const int from = static_cast<int>(r.header.tick_count) - 2 * kept.every;
    replace_file(paused_keyframes_path().c_str(),
                 keyframes_identity(r.header) + keyframes_to_bytes(kept, from > 1 ? from : 1));
}

// The kept keyframes of the battle of `h`; empty when there are none of it.
keyframe_series paused_keyframes(const replay_header &h)
{
    keyframe_series keys;
    std::string bytes;
    const std::string path = paused_keyframes_path();
    if (read_regular_file(path.c_str(), PAUSED_KEYFRAMES_MOST_BYTES, bytes) != file_state::readable)
        return keys;
    const std::string identity = keyframes_identity(h);
    if (bytes.compare(0, identity.size(), identity) != 0 ||
        !keyframes_from_bytes(bytes.substr(identity.size()), keys))
        keys.frames.clear();
    return keys;
}

}  // namespace

void keep_paused_battle()
{
    replay r;
    if (!battle_in_play() || !battle_in_play_running() || !battle_recording_of(battle_in_play(), r))
        return;
    std::string bytes;
    const int error = write_replay_bytes(r, bytes) ? keep_paused_replay(bytes) : EINVAL;
    if (error != 0 && !note_read_only_replays(replay_directory(config_path)))
        std::fprintf(stderr, "kestrawn: the paused battle could not be kept in %s: %s\n",
                     printable_name(paused_replay_path()).c_str(), std::strerror(error));
    if (error == 0)
        keep_paused_keyframes(battle_in_play(), r);
}

namespace {

struct resume {
    std::string claimed;  // the kept file, moved out of the way while it is rebuilt
    replay r;
    terrain_progress_fn progress = nullptr;
    void *ctx = nullptr;
    void (*then)() = nullptr;
    battle_rebuild *rebuild = nullptr;
    keyframe_series keys;    // kept beside it; empty when there are none (or they failed)
    world *w = nullptr;      // the battle rebuilt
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
        b.rebuild = battle_rebuild_begin(b.r, static_cast<int>(b.r.header.tick_count),
                                         b.keys.frames.empty() ? nullptr : &b.keys, b.progress,
                                         b.ctx, b.why);
        return !b.rebuild;
    }
    if (!battle_rebuild_step(b.rebuild, ticks))
        return false;
    keyframe_series keys;
    b.w = battle_rebuild_end(b.rebuild, &keys, b.why);
    b.rebuild = nullptr;
    if (!b.w && !b.keys.frames.empty()) {
        // The kept keyframes do not give the recorded battle: from its start instead.
        b.keys.frames.clear();
        b.why.clear();
        return false;
    }
    b.keys = std::move(keys);
    return true;
}

void resume_finish(resume &b, bool done)
{
    battle_rebuild_drop(b.rebuild);
    b.rebuild = nullptr;
    if (!done) {
        // The program ends first: the battle stays kept for the next run.
        battle_world_destroy(b.w);
        if (!b.read_only && std::rename(b.claimed.c_str(), paused_replay_path().c_str()) != 0)
            unlink(b.claimed.c_str());
        return;
    }
    if (!b.read_only) {
        unlink(b.claimed.c_str());
        unlink(paused_keyframes_path().c_str());
    }
    if (b.w) {
        play_rebuilt_battle(b.w);
        // The whole battle goes on into its own copy, found by what it held at the pause.
        const std::string copy = find_battle_copy(replay_directory(config_path), b.r.header);
        continue_battle_recording(b.w, replay_prefix(b.r, b.r.header.tick_count),
                                  b.r.header.recorded_at, copy, b.keys);
    } else {
        refuse(b.why);
    }
    if (b.then)
        b.then();
}

}  // namespace

bool queue_resume_kept_battle(terrain_progress_fn progress, void *ctx, void (*then)())
{
    if (battle_in_play_running() || !paused_replay_waiting())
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
    if (b->why.empty())
        b->keys = paused_keyframes(b->r.header);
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
