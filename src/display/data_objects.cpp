// The loaded game.dat, shared by every room that shows or plays its objects.
#include "display/data_objects.h"

DATAFILE *game_data = nullptr;
