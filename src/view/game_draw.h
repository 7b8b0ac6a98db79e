// Drawing of the battle: turned terrain, pickups, bullets, fighters, particles, minimap, HUD.
#pragma once

#include <allegro.h>

struct world;
struct actor;
struct bullet;
struct pickup;
struct effect;

// The battle screen's designed frame: draw_world of `w`, the stars only without one.
void draw_game(BITMAP *target, const world *w);
// The whole frame of one world into an 8-bit target; changes nothing in the world.
void draw_world(BITMAP *target, const world *w);
void draw_actor(const actor *a, BITMAP *target, const world *w);
void draw_bullet(const bullet *b, BITMAP *target, const world *w);
void draw_pickup(const pickup *p, BITMAP *target, const world *w);
void draw_effect(const effect *e, BITMAP *target, const world *w);

// Colour of the fading beam of kind 5 for the remaining life at the given tick rate.
int beam_colour(int life, int framerate);
