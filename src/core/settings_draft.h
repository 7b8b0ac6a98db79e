// The settings file as the game rewrites it at exit: a copy in memory that the settings and
// the controllers edit through the library's config calls, then merged into the file as it
// is at that moment and written back in one piece.
#pragma once

struct settings_draft;

// Starts from the file at `config_path` as it is now, the run's starting point; a missing
// file, or something that is not a usable regular file, starts it empty. Null only when no
// memory file can be made (then nothing is saved, and one line on standard error says so).
settings_draft *settings_draft_open(const char *config_path);
// A path the library's config calls can read and write; valid until the commit.
const char *settings_draft_path(const settings_draft *draft);
// Takes what has been written into the draft so far as the values the run started with
// (the settings and bindings as loaded), and starts the draft again from the file as opened.
// Without this call the file as opened is the starting point.
void settings_draft_mark_start(settings_draft *draft);
// Writes to the file at `config_path` only what this run changed, over what the file holds
// now: a value another program saved meanwhile survives unless this run changed it too.
// Keys missing from the file are added. The file is replaced in one step (a symbolic link is
// followed and stays); the draft is freed. A read-only file is kept as it is. On any failure
// the file is left as it was and one line on standard error says so. True when saved.
bool settings_draft_commit(settings_draft *draft, const char *config_path);
// Frees the draft without saving (a start-up that failed). Null is ignored.
void settings_draft_discard(settings_draft *draft);
