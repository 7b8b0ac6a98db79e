// The six weapon kinds and their numbers.
#pragma once

#include "world/world.h"  // WEAPON_COUNT

// A bullet's and an actor's weapon kind; the order is the table's and the data file's.
enum weapon_kind {
    WEAPON_GUN = 0,
    WEAPON_DOUBLE_SHOT = 1,
    WEAPON_RAPID_FIRE = 2,
    WEAPON_SLOW_BLAST = 3,  // slows down and bursts after two seconds at the latest
    WEAPON_BLAST = 4,
    WEAPON_BEAM = 5,  // a fast shot that lives half a second
};

struct weapon_info {
    float speed;
    float speed_factor;
    int damage;
    int blast_radius;
    float spread;    // angle units; 0 for none
    float cooldown;  // seconds
    int ammo_per_pickup;
    int ammo_limit;
    // Bullet life: tick rate x life_times / life_per ticks (integer division); 0 for unlimited.
    int life_times;
    int life_per;
    bool twin;      // fires two bullets a shot while two rounds are left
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
