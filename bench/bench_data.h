// game.dat, angle tables, fonts and star layers loaded once for every benchmark.
#pragma once

#include <allegro.h>

#include <cstdlib>

#include "battle/battle_runner.h"
#include "core/angles.h"
#include "core/data_objects.h"
#include "core/settings.h"
#include "display/game_data.h"
#include "display/graphics.h"
#include "display/stars.h"

inline void load_bench_data()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    settings = default_settings();
    build_angle_tables();
    const char *path = getenv("KESTRAWN_GAME_DAT");
    use_game_data(battle_load_data(path ? path : KESTRAWN_GAME_DAT));
    srand(5);
    build_star_layers();
}
