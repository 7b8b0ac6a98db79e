// A screen of the program (title, menus, game): its id and the operations every screen fills.
#pragma once

#include <allegro.h>

// State ids. -1 is not a state: returned by logic it ends the program.
enum {
    STATE_END = -1,
    STATE_MAIN_MENU = 0,
    STATE_NEW_GAME = 1,
    STATE_CONTINUE_GAME = 2,
    STATE_OPTIONS = 3,
    STATE_GFX_SETTINGS = 4,
    STATE_SOUND_LEVELS = 5,
    STATE_SETUP_CONTROLS = 6,
    STATE_SYSTEM_SETTINGS = 7,
    STATE_ABOUT = 8,
    STATE_TITLE = 10,
    STATE_REPLAYS = 11,    // the list of recorded battles
    STATE_REPLAY = 12,     // one recorded battle played back
    STATE_WATCH_END = 13,  // the last seconds of the battle in play, from its end box
};

// Each screen fills one of these with its set-up function. Only deinit may be null.
struct state {
    int (*id)();             // the state's id
    void (*init)();          // called on every entry, before the transition takes its pictures
    void (*deinit)();        // called when the transition away from the state has ended
    int (*logic)();          // one logic tick; returns the id of the state to run next
    void (*draw)(BITMAP *);  // draws the whole picture into the given bitmap
};
