// Steps shared by the controller kinds: creation and keeping bindings in allegro.cfg.
#pragma once

#include "input/controller.h"

// Allocates a controller and its binding table, all flags and codes 0, copies the five
// operations of `kind` and loads the bindings. Null when memory runs out.
controller *controller_create(const controller &kind, const char *config_path);

// Reads button0..button7 of `section`; a missing key gives defaults[i], and `check`
// (when given) may replace each value read.
void load_binding_codes(controller *c, const char *config_path, const char *section,
                        const int defaults[INPUT_COUNT], int (*check)(int code));
// Writes all eight codes as button0..button7 of `section`.
void save_binding_codes(const controller *c, const char *config_path, const char *section);
