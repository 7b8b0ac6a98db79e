// The controller table, selection by setting, and destruction.
#include "input/controller.h"

#include <cstdlib>

#include "shell/settings.h"

controller *controllers[CONTROLLER_COUNT];

controller *selected_controller()
{
    const int id = settings.controller_id;
    // The id comes from an editable file: anything unknown steers with the keyboard.
    if (id < 0 || id >= CONTROLLER_COUNT)
        return controllers[0];
    return controllers[id];
}

void destroy_controller(controller *c, const char *config_path)
{
    if (!c)
        return;
    if (c->save_bindings)
        c->save_bindings(c, config_path);
    std::free(c->bindings);
    c->bindings = nullptr;
    std::free(c);
}
