// The battle in play and its ways in.
#include "session/battle_session.h"

#include "battle/world_setup.h"
#include "session/battle_recording.h"
#include "session/paused_battle.h"
#include "world/world.h"

namespace {

battle_session session;

void release_battle()
{
    battle_world_destroy(session.w);
    session.w = nullptr;
    session.running = false;
}

}  // namespace

battle_session &session_record()
{
    return session;
}

const world *battle_in_play()
{
    return session.w;
}

bool battle_in_play_running()
{
    return session.running;
}

bool start_new_battle(unsigned seed, int opponents, const battle_setup &setup,
                      terrain_progress_fn progress, void *ctx, int64_t now)
{
    release_battle();
    session.watching_end = false;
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
    session.watching_end = true;
}

void return_from_watch()
{
    session.watching_end = false;
    session.screen_state = STATE_CONTINUE_GAME;
}

bool continue_from_menu(terrain_progress_fn progress, void *ctx, void (*then)())
{
    session.watching_end = false;
    session.screen_state = STATE_CONTINUE_GAME;
    return !session.running && queue_resume_kept_battle(progress, ctx, then);
}

void play_rebuilt_battle(world *w)
{
    release_battle();
    session.w = w;
    session.running = true;
}

void end_battle_session()
{
    release_battle();
    session.watching_end = false;
}
