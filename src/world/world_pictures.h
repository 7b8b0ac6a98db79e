// The pictures a battle's rules read, copied into its world when it is built: the particles
// of a burst come from them, so a battle never reads the loaded game.dat while it runs.
#pragma once

#include <allegro.h>

struct world;

// Whether the rules read data-file object `object` (a bullet's or a standing fighter's
// picture, both burst when they end).
bool rules_read_picture(int object);
// Copies every picture the rules read from `data` (game.dat, or stand-in data) into
// w->pictures. 0 when one is missing or not a bitmap, or memory ran out; what was copied
// stays for world_free_pictures.
int world_copy_pictures(world *w, const DATAFILE *data);
// Releases the copies; safe on a world without them.
void world_free_pictures(world *w);
