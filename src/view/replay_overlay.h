// What lies over a battle played back: its clock, the speed, a progress bar, and the lines
// that say it went out of sync or was made by another build. Drawn over the battle's frame.
#pragma once

#include <allegro.h>

#include <string>

struct replay_overlay {
    std::string clock;   // the battle time reached, M:SS
    std::string length;  // the whole recording, M:SS
    std::string speed;   // "1x", "1/4x", ...
    bool paused;
    bool at_end;          // nothing left to play
    double progress;      // 0..1 of the recording played
    std::string desync;   // "out of sync at M:SS", or empty
    std::string warning;  // another build or game.dat made it, or empty
    bool attract;         // the idle show: only an invitation to press a key
};

void draw_replay_overlay(BITMAP *target, const replay_overlay &o);
