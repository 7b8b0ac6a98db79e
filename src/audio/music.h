// Tunes: each is a start order in the one module, streamed through DUMB's Allegro glue.
#pragma once

struct DUH;
struct AL_DUH_PLAYER;

constexpr int TUNE_COUNT = 6;
enum { TUNE_TITLE = 0, TUNE_MENU = 1, TUNE_BATTLE = 2, TUNE_VICTORY = 3, TUNE_DEFEAT = 4, TUNE_SPARE = 5 };
extern const int tune_start_orders[TUNE_COUNT];

extern DUH *music_module;             // null when music.it is missing or unreadable
extern AL_DUH_PLAYER *music_player;  // the stream of the tune that plays, or null
extern int current_tune;   // -1 for none

// Registers DUMB's exit routine and file access, then loads the module (a failure leaves none).
void music_load(const char *path);
void music_play(int tune);
void music_stop();
// Once per logic tick: applies the music volume and renders the next part of the stream.
void music_poll();
