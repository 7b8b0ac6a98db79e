// The battle in play: the record and its release.
#include "session/battle_session.h"

#include "battle/world_setup.h"
#include "world/world.h"

namespace {

battle_session session;

void release_battle()
{
    // Any save must come before this: save_battle_recording writes nothing once the recorded world
    // is no longer session.w.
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

void play_rebuilt_battle(world *w)
{
    // The old world is destroyed before `w` is stored, so `w` must not be the battle already in
    // play.
    release_battle();
    session.w = w;
    session.running = true;
}

void end_battle_session()
{
    release_battle();
    session.watching_end = false;
}
