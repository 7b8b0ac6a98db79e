// The About screen: a menu of text rows with one Back button.
#pragma once

#include "core/state.h"

void about_state(state *s);
