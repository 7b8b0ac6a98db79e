// The six weapon kinds and their numbers.
#pragma once

#include "world/world.h"  // WEAPON_COUNT

struct weapon_info {
    float speed;
    float speed_factor;
    int damage;
    int blast_radius;
    float spread;          // angle units; 0 for none
    float cooldown;        // seconds
    int ammo_per_pickup;
    int ammo_limit;
};

extern const weapon_info weapons[WEAPON_COUNT];

// Bullet life in ticks at the given tick rate, -1 for unlimited.
int weapon_life(int kind, int framerate);
// Ticks between shots at the given tick rate.
int weapon_cooldown_ticks(int kind, int framerate);
