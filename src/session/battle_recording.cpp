// Always-on recording of the battle in play.
#include "session/battle_recording.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "battle/keyframes.h"
#include "core/long_work.h"
#include "core/paths.h"
#include "core/printable_name.h"
#include "core/settings.h"
#include "replay/replay_dir.h"
#include "replay/replays.h"
#include "session/battle_session.h"
#include "world/world.h"

namespace {

constexpr int SAVE_EVERY_SECONDS = 30;
// The recording goes on this long after the battle's end (the burst, the end tune's start),
// then stops: its length is the battle's, however long the end box shows.
constexpr int SECONDS_AFTER_THE_END = 2;

// game.dat is read once a run: the same file serves every battle.
uint64_t game_data_file_hash()
{
    static bool known = false;
    static uint64_t hash = 0;
    if (!known) {
        known = true;
        if (!hash_data_file(data_path, hash))
            hash = 0;
    }
    return hash;
}

}  // namespace

void begin_battle_recording(const world *w, int64_t started_at)
{
    session_recording &rec = session_record().recording;
    replay_recorder_begin(&rec.recorder, w, replay_pilot::player,
                          static_cast<uint32_t>(w->tick_rate), game_data_file_hash());
    rec.recorded = w;
    rec.recorded_at = started_at;
    rec.copy_name.clear();
    rec.saved_ticks = 0;
    keyframes_start(&rec.keyframes,
                    KEYFRAME_SECONDS * static_cast<int>(rec.recorder.rec.header.logic_framerate));
    keyframes_add(&rec.keyframes, take_keyframe(w, 0, opponent_pilot{}));
}

void record_battle_tick(const world *w, const input_set *given)
{
    session_recording &rec = session_record().recording;
    if (w != rec.recorded || !rec.recorder.active)
        return;
    replay_recorder_note_speed(&rec.recorder, settings.game_speed);
    replay_recorder_tick(&rec.recorder, w, given);
    const replay_header &h = rec.recorder.rec.header;
    const uint32_t ticks = h.tick_count;
    if (h.end_tick != REPLAY_NO_END_TICK &&
        ticks >= uint32_t(h.end_tick) + 1 + SECONDS_AFTER_THE_END * h.logic_framerate) {
        replay_recorder_finish(&rec.recorder, w);
        // The whole battle is on disk while its end box shows, however long that is and
        // whatever ends the program meanwhile; leaving the screen later finds nothing new.
        save_battle_recording_soon();
        return;
    }
    const int tick = static_cast<int>(ticks);
    if (keyframe_due(rec.keyframes, tick))
        keyframes_add(&rec.keyframes, take_keyframe(w, tick, opponent_pilot{}));
    if (ticks % (SAVE_EVERY_SECONDS * h.logic_framerate) == 0)
        save_battle_recording_soon();
}

void save_battle_recording_soon()
{
    session_recording &rec = session_record().recording;
    if (rec.save_queued)
        return;
    rec.save_queued = true;
    long_work save;
    save.slice = [](int) {
        save_battle_recording();
        return true;
    };
    save.finish = [](bool) { session_record().recording.save_queued = false; };
    queue_long_work(std::move(save));
}

bool save_battle_recording()
{
    session_recording &rec = session_record().recording;
    if (!rec.recorded || rec.recorded != session_record().w ||
        !replay_recorder_has_battle(&rec.recorder))
        return true;
    const uint32_t ticks = rec.recorder.active ? rec.recorder.rec.header.tick_count
                                               : rec.recorder.full.header.tick_count;
    if (ticks == 0 || ticks == rec.saved_ticks)
        return true;
    const replay r = replay_recorder_replay(&rec.recorder, rec.recorded, rec.recorded_at);
    const std::string dir = replay_directory(config_path);
    const int error = save_replay(dir, r, rec.copy_name);
    if (error != 0) {
        if (note_read_only_replays(dir))
            return false;
        // One line for a cause, not one a save: a full disk stays full for a while.
        if (error != rec.reported_error)
            std::fprintf(stderr, "kestrawn: the battle's replay could not be saved in %s: %s\n",
                         printable_name(dir).c_str(), std::strerror(error));
        rec.reported_error = error;
        return false;
    }
    rec.reported_error = 0;
    rec.saved_ticks = r.header.tick_count;
    return true;
}

bool battle_recording_of(const world *w, replay &out)
{
    const session_recording &rec = session_record().recording;
    if (!w || w != rec.recorded || !replay_recorder_has_battle(&rec.recorder))
        return false;
    out = replay_recorder_replay(&rec.recorder, w, rec.recorded_at);
    return true;
}

const keyframe_series *battle_recording_keyframes(const world *w)
{
    const session_recording &rec = session_record().recording;
    if (!w || w != rec.recorded || rec.keyframes.frames.empty())
        return nullptr;
    return &rec.keyframes;
}

void continue_battle_recording(const world *w, const replay &prefix, int64_t started_at,
                               const std::string &copy_name, const keyframe_series &keys)
{
    session_recording &rec = session_record().recording;
    rec.keyframes = keys;
    keyframes_cut(&rec.keyframes, static_cast<int>(prefix.header.tick_count));
    replay_recorder_continue(&rec.recorder, prefix, game_data_file_hash());
    rec.recorded = w;
    rec.recorded_at = started_at;
    rec.recorder.rec.header.recorded_at = started_at;
    rec.copy_name = copy_name;
    // The battle's own copy holds the prefix already; a new copy holds nothing yet.
    rec.saved_ticks = copy_name.empty() ? 0 : prefix.header.tick_count;
}
