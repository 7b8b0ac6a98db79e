// The four item kinds: label, button, option list with its slider, and key binding.
#pragma once

#include "menu/menu.h"

int label_proc(menu_item *item, int message, int argument);
int button_proc(menu_item *item, int message, int argument);
int option_proc(menu_item *item, int message, int argument);
int binding_proc(menu_item *item, int message, int argument);

// The option list of the yes/no rows.
extern const char *const no_yes_options[];

// Sets an option list's value from a setting, brought into its range of options:
// a settings file may hold values the list does not offer.
void set_option_value(menu_item *item, int value);
