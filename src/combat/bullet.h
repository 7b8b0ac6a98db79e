// Shots in flight: spawning at the muzzle, flight, hits, explosions and the damage model.
#pragma once

struct world;
struct actor;

struct bullet {
    float x, y;
    float angle;          // heading in angle units, fixed at firing
    int sprite;           // data-file object: 10 + kind
    int kind;             // weapon kind 0..5, -1 in a cleared slot
    float speed;          // pixels per tick
    float speed_factor;   // speed is multiplied by it after each step
    int life;             // remaining ticks, -1 for unlimited
    int damage;
    int blast_radius;     // 0 for a plain shot
    int owner;            // index of the shooter, -1 in a cleared slot
};

// Resets a slot to the empty state (kind, owner, life and sprite -1, the rest 0).
void clear_bullet(bullet *b);
// Fills the slot for a shot of `kind` by actor `owner`; the caller counts it.
void spawn_bullet(bullet *slot, int kind, world *w, int owner);
// One tick; 1 when the bullet is finished and must be removed.
int update_bullet(bullet *b, world *w);
// Lowest index of a living actor closer than 8 px, or -1.
int find_hit_actor(const bullet *b, const world *w);
// Applies the bullet's damage; 1 when the actor's health is 0 afterwards.
int damage_actor(actor *a, const bullet *b);
// Books a kill of `victim` by the bullet's owner: counts, death burst, end of the game.
void book_kill(actor *victim, const bullet *b, world *w);
// The particle burst and sound of a dying actor.
void death_effect(actor *victim, world *w);
