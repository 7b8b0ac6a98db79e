// Keeping the battle paused at the end of the program and resuming it at a later start.
#include "session/paused_battle.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "core/paths.h"
#include "core/printable_name.h"
#include "replay/battle_rebuild.h"
#include "replay/paused_replay.h"
#include "replay/replay_dir.h"
#include "replay/replay_file.h"
#include "session/battle_recording.h"
#include "session/battle_session.h"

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
}

bool resume_kept_battle(terrain_progress_fn progress, void *ctx)
{
    if (battle_in_play_running() || !paused_replay_waiting())
        return false;
    std::string path;
    int claim_error = claim_paused_replay(path);
    settle_paused_replay();
    // A read-only directory is left as it is: the kept file is read where it lies, and stays.
    const bool read_only =
        claim_error == EACCES && note_read_only_replays(replay_directory(config_path));
    if (read_only) {
        path = paused_replay_path();
        claim_error = 0;
    }
    if (claim_error != 0) {
        std::fprintf(stderr, "kestrawn: the paused battle in %s cannot be resumed: %s\n",
                     printable_name(paused_replay_path()).c_str(),
                     claim_error == ENOENT ? "another game resumed it first"
                                           : std::strerror(claim_error));
        return false;
    }
    replay r;
    std::string why;
    world *w = nullptr;
    if (read_replay_file(path.c_str(), r, why) == replay_status::ok &&
        (why = paused_replay_refusal(r.header)).empty())
        w = rebuild_recorded_battle(r, static_cast<int>(r.header.tick_count), progress, ctx, why);
    if (!read_only)
        unlink(path.c_str());
    if (!w) {
        std::fprintf(stderr, "kestrawn: the paused battle in %s cannot be resumed: %s\n",
                     printable_name(paused_replay_path()).c_str(), why.c_str());
        return false;
    }
    play_rebuilt_battle(w);
    // The whole battle goes on into its own copy, found by what it held at the pause.
    const std::string copy = find_battle_copy(replay_directory(config_path), r.header);
    continue_battle_recording(w, replay_prefix(r, r.header.tick_count), r.header.recorded_at, copy);
    return true;
}
