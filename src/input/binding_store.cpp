// Steps shared by the controller kinds: creation and keeping bindings in allegro.cfg.
#include "input/binding_store.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>

#include "core/settings.h"

// Builds a controller from a template of operations and moves its binding codes to and from a
// config file. The kind's own load_bindings runs as the last step of creation, when the table and
// the operations are already in place for it. Loading and saving share binding_key, so saved codes
// are found again under the same names.
controller *controller_create(const controller &kind, const char *config_path)
{
    controller *c = static_cast<controller *>(std::calloc(1, sizeof(controller)));
    if (!c)
        return nullptr;
    c->bindings = static_cast<int *>(std::calloc(INPUT_COUNT, sizeof(int)));
    if (!c->bindings) {
        std::free(c);
        return nullptr;
    }
    c->poll = kind.poll;
    c->load_bindings = kind.load_bindings;
    c->save_bindings = kind.save_bindings;
    c->capture_binding = kind.capture_binding;
    c->binding_name = kind.binding_name;
    c->load_bindings(c, config_path);
    return c;
}

namespace {

void binding_key(int input_index, char (&key)[16])
{
    std::snprintf(key, sizeof key, "button%d", input_index);
}

}  // namespace

void load_binding_codes(controller *c, const char *config_path, const char *section,
                        const int defaults[INPUT_COUNT], int (*check)(int code))
{
    // The push and the pop at the end keep the caller's current configuration intact.
    push_config_state();
    use_config_text_of(config_path);
    for (int i = 0; i < INPUT_COUNT; i++) {
        char key[16];
        binding_key(i, key);
        const int code = get_config_int(section, key, defaults[i]);
        // A default taken for a missing key goes through check as well.
        c->bindings[i] = check ? check(code) : code;
    }
    pop_config_state();
}

void save_binding_codes(const controller *c, const char *config_path, const char *section)
{
    // Without the push, set_config_file would replace the caller's current configuration.
    push_config_state();
    set_config_file(config_path);
    for (int i = 0; i < INPUT_COUNT; i++) {
        char key[16];
        binding_key(i, key);
        set_config_int(section, key, c->bindings[i]);
    }
    pop_config_state();  // writes the file back
}
