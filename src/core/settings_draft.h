// The settings file as the game rewrites it at exit: a copy in memory that the settings and
// the controllers edit through the library's config calls, then written back in one piece.
#pragma once

struct settings_draft;

// Starts from the file at `config_path`; a missing file, or something that is not a usable
// regular file, starts it empty (and is replaced at commit). Null when no draft can be made,
// e.g. the file exists but cannot be read: then nothing is saved, and one line on standard
// error says so.
settings_draft *settings_draft_open(const char *config_path);
// A path the library's config calls can read and write; valid until the commit.
const char *settings_draft_path(const settings_draft *draft);
// Replaces the file at `config_path` with the draft in one step and frees the draft. On
// failure the file is left as it was and one line on standard error says so. True when saved.
bool settings_draft_commit(settings_draft *draft, const char *config_path);
