// Weapons, ammunition, health and armour lying on the map: 200 slots that come and go.
#pragma once

#include "world/world.h"

// Slots of each kind at game start.
int pickup_slots_of_kind(int kind);
// Gives the world's pickup table its kinds in kind order and initialises every slot.
void create_pickups(world *w);
// Sets the sprite of the slot's kind, marks it never placed and sends it away.
void init_pickup(pickup *p, world *w);
// Draws from the battle's stream.
int pickup_delay(world *w);
void hide_pickup(pickup *p, world *w);
// A new free spot 48 px from every living actor, present for half a delay, at least 4000
// ticks. Without a spot it keeps its last place; a slot never placed stays away instead.
void show_pickup(pickup *p, world *w);
void update_pickup(pickup *p, world *w);
// Lowest present slot within 10 px of the actor, or -1.
int find_pickup(const actor *a, const world *w);
// 1 when taken (the sound plays), 0 when the actor had no use for it.
int apply_pickup(actor *a, int slot, world *w);
