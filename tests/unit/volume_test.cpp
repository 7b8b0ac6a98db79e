// Volume settings from a hand-edited file: effects and music use them as 0 to 10.
#include <allegro.h>
#include <gtest/gtest.h>

#include <climits>

#include "audio/sound.h"
#include "core/data_objects.h"
#include "core/settings.h"
#include "display/graphics.h"

namespace {

// No row expects -1, so the first row fails if play_sound does not reach record.
int played_volume = -1;

void record(SAMPLE *, int volume, int, int, int)
{
    played_volume = volume;
}

}  // namespace

TEST(Volume, EffectVolumeScalesByTheSettingHeldToZeroToTen)
{
    SAMPLE *s = create_sample(8, 0, 11025, 16);
    DATAFILE data[DATA_OBJECT_COUNT + 1] = {};
    // Every object shares one sample, so the sound looked up is found whatever its number, and one
    // destroy_sample is enough at the end.
    for (int i = 0; i < DATA_OBJECT_COUNT; i++)
        data[i] = {s, DAT_SAMPLE, 0, nullptr};
    data[DATA_OBJECT_COUNT].type = DAT_END;
    DATAFILE *saved_data = game_data;
    sample_player_fn saved_player = sample_player;
    game_data = data;
    sample_player = record;

    // Setting 5 gives 200 * 5 / 10 = 100. Setting 11 is held to 10 and gives 200, and the INT
    // limits would overflow if multiplied before being held.
    const struct {
        int setting, heard;
    } rows[] = {{INT_MIN, 0}, {-1, 0}, {0, 0}, {5, 100}, {10, 200}, {11, 200}, {INT_MAX, 200}};
    for (const auto &r : rows) {
        settings.sound_volume = r.setting;
        play_sound(OBJ_SND_MENU, 200, 128, 1000, 0);
        EXPECT_EQ(played_volume, r.heard) << r.setting;
    }

    settings = default_settings();
    sample_player = saved_player;
    game_data = saved_data;
    destroy_sample(s);
}
