// What a battle sounds like, pinned: every sample started (which one, volume, pan, pitch) and
// every tune change, in order, over a long battle with the player hunting like an opponent.
// The value was recorded before the rules stopped playing sounds themselves; a change here
// means a sound is chosen, placed or pitched differently, or its random pitch moved in the
// stream.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "audio/music.h"
#include "audio/sound.h"
#include "battle/battle_runner.h"
#include "core/data_objects.h"
#include "core/settings.h"
#include "world/world.h"

#include "battle_fixture.h"

namespace {

struct fingerprint {
    uint64_t h = 1469598103934665603ull;
    int sounds = 0;
    int tunes = 0;

    void add(int v)
    {
        for (int i = 0; i < 4; i++) {
            h ^= static_cast<unsigned>(v) >> (8 * i) & 0xff;
            h *= 1099511628211ull;
        }
    }
};

fingerprint *heard;

int object_of(const SAMPLE *s)
{
    for (int i = 0; i < DATA_OBJECT_COUNT; i++)
        if (game_data[i].dat == s)
            return i;
    return -1;
}

void record_sample(SAMPLE *s, int volume, int pan, int frequency, int)
{
    heard->add(object_of(s));
    heard->add(volume);
    heard->add(pan);
    heard->add(frequency);
    heard->sounds++;
}

using SoundFingerprint = battle_data_test<>;

TEST_F(SoundFingerprint, BattleOfSeed2024)
{
    settings.sound_volume = 10;  // samples start at the volume the battle asks for
    fingerprint f;
    heard = &f;
    battle b;
    ASSERT_EQ(battle_start(&b, 2024, PILOT_OPPONENT), 1);
    const sample_player_fn saved = sample_player;
    sample_player = record_sample;
    int tune_before = -1;
    for (int t = 0; t < 3000; t++) {
        battle_step(&b);
        // The game's result changes exactly when a tune for it starts.
        const int result = b.w->game_over;
        const int tune = result == 1 ? TUNE_DEFEAT : result == 2 ? TUNE_VICTORY : -1;
        if (tune != tune_before) {
            f.add(t);
            f.add(tune);
            f.tunes++;
            tune_before = tune;
        }
    }
    sample_player = saved;
    battle_end(&b);
    heard = nullptr;
    EXPECT_GT(f.sounds, 500);
    EXPECT_EQ(f.tunes, 1);  // the battle ends on this seed
    EXPECT_EQ(f.h, 0x87ac466865875a4aull) << std::hex << "got 0x" << f.h << std::dec << " from " << f.sounds
                         << " sounds and " << f.tunes << " tune changes";
}

}  // namespace
