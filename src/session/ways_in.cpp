// The ways into the battle in play.
#include "session/internal/ways_in.h"

#include "battle/world_setup.h"
#include "core/state.h"
#include "session/battle_recording.h"
#include "session/battle_session.h"
#include "session/paused_battle.h"

// Moves the one session record between a new battle, the watching flag and the Continue Game
// screen. A new battle ends the old session first, then creates its world, starts the recording on
// it and only then sets running; without a world it returns false before those last two steps.
bool start_new_battle(unsigned seed, int opponents, const battle_setup &setup,
                      terrain_progress_fn progress, void *ctx, int64_t now)
{
    end_battle_session();
    battle_session &session = session_record();
    session.screen_state = STATE_NEW_GAME;
    session.w = battle_world_create(seed, opponents, setup, progress, ctx);
    if (!session.w)
        return false;
    begin_battle_recording(session.w, now);
    session.running = true;
    return true;
}

void leave_battle_for_watch()
{
    session_record().watching_end = true;
}

void return_from_watch()
{
    battle_session &session = session_record();
    session.watching_end = false;
    session.screen_state = STATE_CONTINUE_GAME;
}

bool continue_from_menu(terrain_progress_fn progress, void *ctx, void (*then)())
{
    battle_session &session = session_record();
    session.watching_end = false;
    session.screen_state = STATE_CONTINUE_GAME;
    // A battle already running short-circuits the queueing: the result is false, `then` is not
    // called and the kept file stays unclaimed.
    return !session.running && queue_resume_kept_battle(progress, ctx, then);
}
