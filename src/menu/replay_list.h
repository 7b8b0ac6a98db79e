// The Replays screen: the player's recorded battles, newest first (date, seed, result and
// place, time survived, the game speed of a slowed battle, kills; T for a battle the player took
// over), files that cannot be used with their reason. Up and Down choose, Enter plays, K marks the
// chosen battle to keep, S sorts by time survived, by kills and newest first again (the order
// lasts while the program runs; the best battle is chosen), Escape returns to the main menu.
#pragma once

#include <string>

#include "core/state.h"
#include "replay/replay_dir.h"

void replay_list_state(state *s);
// Headers the list has still to read (a slice each tick, the rows in view first); 0 once
// the list stands in the player's order.
int replay_list_unread();

// The words of one row's columns, as drawn: a usable replay fills all five, and `speed`
// ("70%") when its battle was slowed, `place` after the result: the opponents outlasted of
// those fought ("12/64"; all of them for a win, "?" for a loss in a file that does not say,
// "-" for a battle left running); a file that cannot be used has its name in `date` and its reason
// in `result`.
struct replay_row {
    std::string date, seed, result, place, survived, speed, kills;
    bool usable;
    bool kept;
    bool taken_over;  // the player took the battle over from its replay: not played straight
};
replay_row replay_row_of(const replay_entry &e);
