// The opening title card and the About screen.
#pragma once

#include "shell/state.h"

extern float title_time;
extern float title_duration;

void title_state(state *s);
void about_state(state *s);
