// The battle in progress and its records: terrain, fighters, pickups, bullets, effects
// and camera. The rules that change them live in the battle's own files.
#pragma once

#include <allegro.h>

#include "core/battle_rng.h"
#include "core/data_objects.h"
#include "world/battle_events.h"
#include "world/battle_figures.h"

struct noise_generator;
struct spatial_index;

constexpr int WEAPON_COUNT = 6;
constexpr int PICKUP_KINDS = 16;
constexpr int PICKUP_SLOTS = 200;

struct bullet {
    float x, y;
    float angle;         // heading in angle units, fixed at firing
    int sprite;          // data-file object: 10 + kind
    int kind;            // a weapon_kind, -1 in a cleared slot
    float speed;         // pixels per tick
    float speed_factor;  // speed is multiplied by it after each step
    int life;            // remaining ticks, -1 for unlimited
    int damage;
    int blast_radius;  // 0 for a plain shot
    int owner;         // index of the shooter, -1 in a cleared slot
};

struct pickup {
    float x, y;   // valid while present
    int sprite;   // data-file object, -1 for none
    int present;  // 1 while on the map
    int timer;    // ticks until the next change between present and away
    int kind;     // 0..15, fixed for the whole game
};

struct particle {
    float x, y;
    float angle;         // whole angle units 0..255
    float speed;         // pixels per tick
    float speed_factor;  // 0.99
    int life;            // remaining ticks; dead at 0
    int colour;          // palette index 1..5
};

struct effect {
    particle *particles;  // owned
    int count;
};

// A game's result, kept in world::game_over.
enum game_result { GAME_RUNNING = 0, GAME_LOST = 1, GAME_WON = 2 };

// Terrain values of the map.
enum { TERRAIN_SOLID = 0, TERRAIN_EDGE = 1, TERRAIN_FLOOR = 2 };

struct actor {
    float x, y;
    float screen_x, screen_y;  // view position at the start of the last update
    int step_frame;            // 0 standing, 1 and 2 walking
    int step_timer;            // 0..15
    int step_pitch;            // +1 or -1
    float angle;               // facing, 0..256
    int sprite_base;           // 22 for the player, 16 for opponents
    int index;                 // own entry in the actor table
    int ammo[WEAPON_COUNT];
    int health;  // alive while above 0
    int armour;
    int has_weapon[WEAPON_COUNT];
    int weapon;
    int switch_held;
    int kills;
    int fire_cooldown;
    float goal_x, goal_y;  // opponents only
    int blocked;           // 1 when the terrain refused a step during the last update
    int goal_timer;        // opponents only
    int chasing;           // opponents only
};

struct world {
    BITMAP *map;             // 2048x2048, values 0 solid, 1 edge, 2 floor
    BITMAP *minimap;         // 64x64, values 0 and 2
    noise_generator *noise;  // the generator the terrain was made from; owned
    actor *actors;           // entry 0 is the player
    pickup *pickups;
    bullet *bullets;  // the first bullet_count are in flight
    float *camera;    // x, y: the world point at the view point
    effect *effects;  // the first effect_count are alive
    // The fighters and pickups filed by cell while a tick runs (the tick owns it); null
    // between ticks. Read by the searches only, never part of what a battle is.
    spatial_index *search_index;
    int floor_value;
    int view_w;
    int view_h;
    int alive_count;  // the player plus the living opponents
    int actor_count;  // the player and the battle's opponents, at most ACTOR_COUNT
    int pickup_count;
    int bullet_capacity;
    int bullet_count;
    int effect_capacity;
    int effect_count;
    int game_over;           // a game_result
    unsigned seed;           // the battle's seed: the world is built from it
    battle_rng rng;          // every random draw of the battle, seeded with `seed`
    battle_events events;    // what the last tick asked to be heard
    battle_figures figures;  // for the player's eyes: read by no rule, not in the checksum
    // Fixed when the world is built, so that nothing of the live program reaches a tick:
    int tick_rate;  // ticks per second the battle runs at (a replay's own rate)
    // The world's own copies of the pictures the rules read (what a burst is made of), by
    // data-file object; null for the others. Owned.
    BITMAP *pictures[DATA_OBJECT_COUNT];
};

constexpr int MAP_SIZE = 2048;
constexpr int ACTOR_COUNT = 65;  // the most a world holds: the player and 64 opponents
constexpr int VIEW_W = 320;
constexpr int VIEW_H = 168;
