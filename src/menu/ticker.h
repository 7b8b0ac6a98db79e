// The welcome text scrolling along the bottom of every menu.
#pragma once

#include <allegro.h>

extern char *ticker_text;
extern int ticker_length;
extern int ticker_width;
extern int ticker_scroll;
extern int ticker_phase;

void ticker_init();
void ticker_update();
void ticker_draw(BITMAP *target);
void ticker_release();
