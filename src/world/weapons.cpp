// The six weapon kinds: flight, damage, spread, cooldown and the ammunition pickups give.
#include "world/weapons.h"

const weapon_info weapons[WEAPON_COUNT] = {
    // speed factor damage blast spread cooldown per-pickup limit life(x, /) twin explodes
    // spreads bursts beam
    {3.0f, 1.0f, 8, 0, 2.0f, 0.24f, 24, 200, 0, 1, false, false, true, false, false},
    {4.0f, 1.0f, 16, 0, 4.0f, 0.5f, 24, 100, 0, 1, true, false, true, false, false},
    {4.0f, 1.0f, 8, 0, 1.0f, 0.08f, 24, 200, 0, 1, false, false, true, false, false},
    {1.8f, 0.975f, 60, 40, 8.0f, 0.7f, 10, 50, 2, 1, false, true, true, true, false},
    {1.8f, 1.0f, 75, 50, 2.0f, 0.7f, 10, 50, 0, 1, false, true, true, true, false},
    {7.5f, 1.0f, 100, 0, 0.0f, 1.0f, 15, 100, 1, 2, false, false, false, true, true},
};

int weapon_life(int kind, int framerate)
{
    const weapon_info &info = weapons[kind];
    return info.life_times ? framerate * info.life_times / info.life_per : -1;
}

int weapon_cooldown_ticks(int kind, int framerate)
{
    // Single precision on purpose: 0.24 s at 100 ticks is 24 ticks, not 23.
    return static_cast<int>(weapons[kind].cooldown * static_cast<float>(framerate));
}
