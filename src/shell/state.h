// A screen of the program (title, menus, game) and the shell's table of them.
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
};

// Each screen fills one of these with its set-up function. Only deinit may be null.
struct state {
    int (*id)();              // the state's id
    void (*init)();           // called on every entry, before the transition takes its pictures
    void (*deinit)();         // called when the transition away from the state has ended
    int (*logic)();           // one logic tick; returns the id of the state to run next
    void (*draw)(BITMAP *);   // draws the whole picture into the given bitmap
};

constexpr int STATE_SLOTS = 64;

extern state states[STATE_SLOTS];
extern int state_count;
extern int current_state;   // slot of the running state; -1 while the program ends
extern int previous_state;  // slot of the state being left while a transition runs

// Fills slots 0..9 in their fixed order and makes the title screen current.
void register_states();
// First slot whose state has the given id, or -1.
int find_state_slot(int id);
