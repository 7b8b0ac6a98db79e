// Headless set-up for the menu tests: the built-in font for both fonts, a key buffer that
// readkey can read, a data file whose sample 40 exists, and menu clicks counted.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include "audio/sound.h"
#include "core/data_objects.h"
#include "core/settings.h"
#include "display/graphics.h"
#include "display/stars.h"

namespace menu_fixture {

// readkey gives 0 without a keyboard driver; one with no operations lets it read the buffer.
inline KEYBOARD_DRIVER null_keyboard = {AL_ID('N', 'U', 'L', 'L'),
                                        "none",
                                        "none",
                                        "none",
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};

inline int clicks = 0;
// Takes the place of sample_player, so a sound played through that pointer only raises clicks. The
// arguments are ignored: a test can tell how often something sounded, not what.
inline void count_click(SAMPLE *, int, int, int, int)
{
    clicks++;
}

inline SAMPLE click_sample{};

struct MenuEnvironment : ::testing::Test {
    // One slot more than DATA_OBJECT_COUNT, so a DAT_END entry still closes the table when the
    // last object's slot is filled.
    DATAFILE data[DATA_OBJECT_COUNT + 1]{};
    DATAFILE *saved_data = nullptr;
    FONT *saved_small = nullptr, *saved_large = nullptr;
    KEYBOARD_DRIVER *saved_keyboard = nullptr;
    sample_player_fn saved_player = nullptr;
    game_settings saved_settings{};

    void SetUp() override
    {
        saved_data = game_data;
        saved_small = small_font;
        saved_large = large_font;
        saved_keyboard = keyboard_driver;
        saved_player = sample_player;
        saved_settings = settings;

        for (auto &object : data)
            object.type = DAT_END;
        // The one entry that is not DAT_END. Its sample can stay empty because count_click never
        // looks at it.
        data[OBJ_SND_MENU] = {&click_sample, DAT_SAMPLE, 0, nullptr};
        game_data = data;
        small_font = font;
        large_font = font;
        keyboard_driver = &null_keyboard;
        sample_player = count_click;
        clicks = 0;
        settings = default_settings();
        release_star_layers();
        // The buffer and the key table are global, so a press left by an earlier test would be the
        // first input of this one.
        clear_keybuf();
        for (int k = 0; k < KEY_MAX; k++)
            key[k] = 0;
    }

    // Puts the globals back before the fixture is destroyed: game_data points into its data member
    // and would dangle afterwards.
    void TearDown() override
    {
        clear_keybuf();
        key[KEY_ESC] = 0;
        game_data = saved_data;
        small_font = saved_small;
        large_font = saved_large;
        keyboard_driver = saved_keyboard;
        sample_player = saved_player;
        settings = saved_settings;
    }
};

// Packs the key as readkey returns it: press(KEY_ENTER, '\r') queues KEY_ENTER << 8 | 13. Only the
// buffer gets the press; key[] stays as it was.
inline void press(int key_number, int ascii = 0)
{
    simulate_keypress((key_number << 8) | ascii);
}

}  // namespace menu_fixture
