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

// The command line's `--play FILE`: the program starts in the replay screen with this file,
// before the title; Escape then leads to the main menu. Call before the states are
// registered (or at the latest before the main loop starts).
void play_replay_at_start(const char *path);
bool replay_requested_at_start();
