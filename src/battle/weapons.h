// The six weapon kinds and their numbers.
#pragma once

#include "world/world.h"  // WEAPON_COUNT

struct weapon_info {
    float speed;
    float speed_factor;
    int damage;
    int blast_radius;
    float spread;    // angle units; 0 for none
    float cooldown;  // seconds
    int ammo_per_pickup;
    int ammo_limit;
    bool explodes;  // its blast hurts everyone in range, not the one it hits
    bool spreads;   // each shot draws its spread from the battle's stream
    bool bursts;    // leaves a particle burst of its picture where it ends
    bool beam;      // drawn as a beam from its shooter
};

extern const weapon_info weapons[WEAPON_COUNT];

// Bullet life in ticks at the given tick rate, -1 for unlimited.
int weapon_life(int kind, int framerate);
// Ticks between shots at the given tick rate.
int weapon_cooldown_ticks(int kind, int framerate);
