// Battles in tests: game.dat loaded as the game's data for a test's life, and the fixed
// input pattern that scripted battles replay.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include "battle/battle_runner.h"
#include "core/angles.h"
#include "core/data_objects.h"
#include "core/settings.h"
#include "display/game_data.h"
#include "display/graphics.h"
#include "input/controller.h"

template <class Base = ::testing::Test> class battle_data_test : public Base {
protected:
    void SetUp() override
    {
        settings = default_settings();
        build_angle_tables();
        data = battle_load_data(KESTRAWN_BUILD_DIR "/game.dat");
        ASSERT_TRUE(data);
        use_game_data(data);
    }
    void TearDown() override
    {
        use_game_data(nullptr);
        battle_free_data(data);
    }
    DATAFILE *data = nullptr;
};

// Walks, turns both ways, strafes, fires and switches weapons on a fixed pattern.
inline void patrol(int tick, input_set *in, void *)
{
    in->held[INPUT_UP] = tick % 300 < 220;
    in->held[INPUT_LEFT] = tick % 500 < 60;
    in->held[INPUT_RIGHT] = tick % 700 >= 640;
    in->held[INPUT_STRAFE_LEFT] = tick % 900 < 40;
    in->held[INPUT_BUTTON_A] = tick % 5 != 0;
    in->held[INPUT_BUTTON_B] = tick % 400 == 0;
}
