// The battle screen: the New Game and Continue Game states' operations (entry, exit and the
// glue around one tick of the rules). Their state records, which add the battle's drawing,
// are filled by shell/game_screens.
#pragma once

struct world;

// Releases any world before, then builds and starts a new one from the seed given on the
// command line (once) or else drawn from the menus' stream, against the opponents given on
// the command line (once) or else settings.opponents; without memory there is no world and
// game_logic returns to the main menu.
void new_game_init();
void continue_game_init();
void game_deinit();
int game_logic();
// The looping ambience of a battle (New Game and Continue Game); game_deinit stops it.
void start_game_ambience();
// The seed of the next New Game, instead of one drawn from the menus' stream.
void give_next_battle_seed(unsigned seed);
// The opponents of the next New Game (one of opponent_counts), instead of settings.opponents.
void give_next_battle_opponents(int opponents);
// Plays the sounds (unless `sounds` is false) and tune changes of the world's last tick, in
// order; the battle screen and a watched replay alike.
void play_battle_events(const world *w, bool sounds = true);
// The tune of a battle as it stands (the battle tune with no world): running, won or lost.
int battle_tune(const world *w);
// Ticks the controls card has yet to show over the battle: from a New Game until 6 seconds of
// battle have passed or the player first holds an input; 0 in a continued battle.
int controls_card_ticks_left();
