// Drawing of the battle: turned terrain, pickups, bullets, fighters, particles, minimap, HUD.
#pragma once

#include <allegro.h>

struct world;
struct actor;
struct bullet;
struct pickup;
struct effect;

void draw_game(BITMAP *target);
void draw_world(BITMAP *target, const world *w);
void draw_actor(const actor *a, BITMAP *target, const world *w);
void draw_bullet(const bullet *b, BITMAP *target, const world *w);
void draw_pickup(const pickup *p, BITMAP *target, const world *w);
void draw_effect(const effect *e, BITMAP *target, const world *w);
