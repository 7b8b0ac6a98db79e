// Full paths of the files beside the executable, built at start-up.
#pragma once

constexpr int PATH_SIZE = 1024;
extern char config_path[PATH_SIZE];  // allegro.cfg
extern char data_path[PATH_SIZE];    // game.dat
