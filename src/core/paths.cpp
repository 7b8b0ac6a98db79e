// Paths of the files beside the executable.
#include "core/paths.h"

char config_path[PATH_SIZE];
char data_path[PATH_SIZE];
