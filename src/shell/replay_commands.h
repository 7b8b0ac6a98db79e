// The replay commands that need no screen: --verify and --info.
#pragma once

#include <cstdio>

// Plays the replay at `path` headless as fast as it can and prints on `out`
// "ok: N ticks, lost at M:SS, K kills" (won at, or "still running at" the end of the
// recording) and returns 0; "out of sync at tick T" and 1; on `err`, why the file cannot be
// used, and 2. A replay of another build or game.dat prints a warning on `err` and is trusted
// to its checkpoints. Needs Allegro installed (a system driver of any kind) and game_data.
int verify_replay_command(const char *path, FILE *out, FILE *err);
// Prints the replay's header on `out` and returns 0; why the file cannot be read on `err`
// and 2. A replay of another rules version still has its header shown, with the refusal.
int replay_info_command(const char *path, FILE *out, FILE *err);

// --verify and --info as the program's whole run: Allegro without a display, game.dat beside
// the executable (or stand-in pictures when it cannot be used). Returns the exit status.
int run_headless_replay_command(int action, const char *path);
