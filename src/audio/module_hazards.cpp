// Patterns of events the module library mishandles.
#include "audio/module_hazards.h"

const char *module_hazard(const std::string &)
{
    return nullptr;
}
