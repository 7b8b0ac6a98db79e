// The damage model with armour, and what a kill changes: counts, the burst, the end of the game.
#pragma once

#include "world/world.h"

// Applies the bullet's damage; 1 when the actor's health is 0 afterwards.
int damage_actor(actor *a, const bullet *b);
// Books a kill of `victim` by the bullet's owner: counts, death burst, end of the game.
void book_kill(actor *victim, const bullet *b, world *w);
// The particle burst and sound of a dying actor.
void death_effect(actor *victim, world *w);
