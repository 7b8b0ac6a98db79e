// Which recorded battle the replay screen plays next, and where it returns afterwards. The
// list of replays, the command line and the main menu's idle show set it; the replay screen
// takes it when it starts.
#pragma once

#include <string>

struct replay_choice {
    std::string path;      // the replay file
    int back_state = 0;    // the state id Escape (or a file that cannot be used) leads to
    bool attract = false;  // the idle show: any key ends it, and so does its end
};

// Set when the idle show's file could not be played: the main menu stops offering it.
extern bool attract_refused;

void choose_replay(const std::string &path, int back_state, bool attract);
const replay_choice &chosen_replay();
