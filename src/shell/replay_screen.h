// The replay screen: a recorded battle played back with the battle's own tick and drawing,
// under the keys of replay_playback.h, with its overlay and the battle's sounds at real time
// and slower. It has its own world: a battle waiting in the background is never touched.
#pragma once

#include "core/state.h"

void replay_state(state *s);
// How the battle in play ended, from its end box: the same screen playing that battle's
// recording from WATCH_END_SECONDS before its end to WATCH_AFTER_END_SECONDS after it at half
// speed, back to the battle (its end box, untouched) there or on Escape.
void watch_end_state(state *s);

// The command line's `--play FILE`: the replay screen's first entry plays this file, whatever
// was chosen from the menus, and Escape then leads to the main menu. The program is started in
// the replay screen by giving STATE_REPLAY to startup.
void play_replay_at_start(const char *path);
