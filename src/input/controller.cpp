// The controller table, selection by setting, and destruction.
#include "input/controller.h"

#include <cstdlib>

#include "core/settings.h"

controller *controllers[CONTROLLER_COUNT];

int controller_in_use()
{
    const int id = settings.controller_id;
    // The id comes from an editable file: anything unknown steers with the keyboard.
    return id < 0 || id >= CONTROLLER_COUNT ? 0 : id;
}

controller *selected_controller()
{
    return controllers[controller_in_use()];
}

void destroy_controller(controller *c, const char *config_path)
{
    if (!c)
        return;
    if (c->save_bindings && config_path)
        c->save_bindings(c, config_path);
    std::free(c->bindings);
    c->bindings = nullptr;
    std::free(c);
}
