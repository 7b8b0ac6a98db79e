// The loaded game.dat, shared by every room that shows or plays its objects.
#include "core/data_objects.h"

DATAFILE *game_data = nullptr;
