// Tunes: each is a start order in the one module. The module is read on a worker thread
// and each tune rendered on a thread of its own into an Allegro audio stream, so no module
// can hold up the game; one too slow to read or to render is given up and the game is silent.
#pragma once

struct DUH;
struct music_stream;

constexpr int TUNE_COUNT = 6;
enum {
    TUNE_TITLE = 0,
    TUNE_MENU = 1,
    TUNE_BATTLE = 2,
    TUNE_VICTORY = 3,
    TUNE_DEFEAT = 4,
    TUNE_SPARE = 5
};
extern const int tune_start_orders[TUNE_COUNT];

extern DUH *music_module;           // null until music.it is read, and when it is unusable
extern music_stream *music_player;  // the stream of the tune that plays, or null
extern int current_tune;            // -1 for none

// Registers DUMB's exit routine, checks the module and starts reading it (see music_poll).
void music_load(const char *path);
// Starts a tune; asked for while the module is being read, it starts once the module is there.
void music_play(int tune);
void music_stop();
// Once per logic tick: takes the read module when ready, applies the music volume and
// feeds the stream; gives the music up when the module is too slow. Never blocks.
void music_poll();
// True once the module is read or given up (or there was none to read).
bool music_settled();
// At exit, and before a module is freed: stops the render thread and waits a moment for the
// music's threads to end. False when one is stuck inside the module library, so the program
// must end without the normal exit path that would free what it uses.
bool music_release();
// Frames of the playing tune rendered so far; -1 without one.
long music_position();
