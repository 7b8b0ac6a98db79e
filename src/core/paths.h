// Where the game's files are. A build run in place keeps the settings and game.dat beside the
// program and reads music.it in the current directory; an installed game reads its data from
// the installed data directory and keeps a player's files in the XDG base directories.
#pragma once

#include <cstdio>
#include <string>

constexpr int PATH_SIZE = 1024;
extern char config_path[PATH_SIZE];   // allegro.cfg
extern char data_path[PATH_SIZE];     // game.dat; the attract battle lies beside it
extern char music_path[PATH_SIZE];    // music.it
extern char replays_path[PATH_SIZE];  // the replays directory; empty: beside allegro.cfg

struct file_places {
    bool installed = false;
    std::string config;      // allegro.cfg
    std::string data;        // game.dat
    std::string music;       // music.it: a player's own when there is one, else the game's
    std::string replays;     // empty: the replays directory beside allegro.cfg
    std::string config_dir;  // $XDG_CONFIG_HOME/kestrawn; empty when run in place
    std::string player_dir;  // $XDG_DATA_HOME/kestrawn; empty when run in place
    std::string data_dir;    // the installed data directory; empty when run in place
};

// The directory of the running program, ending in '/'; empty when it cannot be read.
std::string program_directory();

// Where the files are for a program in `program_dir` (ending in '/'). It counts as installed
// when game.dat is not beside it but in the data directory compiled in relative to it
// (`data_from_program`). The XDG variables count only when absolute; without a usable home
// the password database's is taken. Null stands for an unset variable.
file_places find_file_places(const std::string &program_dir, const char *data_from_program,
                             const char *home, const char *xdg_config_home,
                             const char *xdg_data_home);
// The same for this program and its environment.
file_places find_file_places();

// Copies the places into the path globals.
void use_file_places(const file_places &places);

// Creates a directory and its missing parents; 0 or the errno of the failure.
int make_directories(const std::string &dir);

// An earlier install started the game from a copy of it in `player_dir`, settings beside it:
// the settings are moved to `config_dir` (the replays are already in place) and the copied
// program and data are removed, music.it only when it is the installed one or the copy the
// launcher noted. It runs once: the copied program is its mark. Says what it did on `err`.
void take_over_earlier_install(const file_places &places, FILE *err);
