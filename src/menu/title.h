// The opening title card.
#pragma once

#include "core/state.h"

extern float title_time;
extern float title_duration;

void title_state(state *s);
