// game.dat once loaded, the indices of its objects and what each one is. The game addresses
// them by index only.
#pragma once

#include <allegro.h>

// Null until the display's set-up loads game.dat, and again after it is unloaded.
extern DATAFILE *game_data;

enum data_object {
    OBJ_AMMO_PICKUP = 0,  // 0..5: ammunition of weapons 0..5
    OBJ_HUD_ARMOUR = 6,
    OBJ_ARMOUR_25 = 7,
    OBJ_ARMOUR_1 = 8,
    OBJ_STAR_PATTERN = 9,
    OBJ_BULLET = 10,    // 10..15: bullets of weapon kinds 0..5
    OBJ_OPPONENT = 16,  // 16..18: standing, walking 1, walking 2
    OBJ_HUD_HEALTH = 19,
    OBJ_HEALTH_25 = 20,
    OBJ_HEALTH_1 = 21,
    OBJ_PLAYER = 22,         // 22..24: standing, walking 1, walking 2
    OBJ_HUD_WEAPON = 25,     // 25..30: weapons 0..5
    OBJ_WEAPON_PICKUP = 31,  // 31..36: weapons 0..5
    OBJ_SMALL_FONT = 37,
    OBJ_LARGE_FONT = 38,
    OBJ_SPARE_PICTURE = 39,  // held, never read
    OBJ_SND_MENU = 40,
    OBJ_SND_AMBIENCE = 41,
    OBJ_SND_AMMO = 42,
    OBJ_SND_ARMOUR_25 = 43,
    OBJ_SPARE_SAMPLE = 44,  // held, never read
    OBJ_SND_EXPLOSION = 45,
    OBJ_SND_HEALTH_25 = 46,
    OBJ_SND_HEALTH_1 = 47,
    OBJ_SND_ARMOUR_1 = 48,
    OBJ_SND_FOOTSTEP = 49,
    OBJ_SND_WEAPON = 50,
    OBJ_SND_FIRE = 51,  // 51..56: fire sounds of weapon kinds 0..5
    DATA_OBJECT_COUNT = 57,
};

// What an object of game.dat holds.
enum data_object_kind {
    OBJECT_PICTURE = 0,  // an 8-bit bitmap
    OBJECT_FONT,
    OBJECT_SAMPLE,
    OBJECT_SPARE_PICTURE,  // a bitmap the game never reads
    OBJECT_SPARE_SAMPLE,   // a sample the game never reads
};

struct data_object_info {
    int index;
    const char *name;  // for tools and reports
    int kind;          // a data_object_kind
};

// Every object of game.dat, in index order: data_objects[i].index == i.
extern const data_object_info data_objects[DATA_OBJECT_COUNT];
