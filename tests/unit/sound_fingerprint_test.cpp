// What a battle sounds like, pinned: every sample started (which one, volume, pan, pitch) and
// every tune change, in order, over a long battle with the player hunting like an opponent.
// Tune changes count at the end of their tick. The value was recorded while the rules still
// played their sounds themselves; a change here means a sound is chosen, placed or pitched
// differently, or its random pitch moved in the stream.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "audio/music.h"
#include "audio/sound.h"
#include "battle/battle_runner.h"
#include "core/data_objects.h"
#include "core/settings.h"
#include "session/game_states.h"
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
    ASSERT_EQ(battle_start(&b, 2024, PILOT_OPPONENT_SHARED_STREAM), 1);
    const sample_player_fn saved = sample_player;
    sample_player = record_sample;
    for (int t = 0; t < 3000; t++) {
        battle_step(&b);
        play_battle_events(b.w);  // the sounds, as the battle screen plays them
        const battle_events &events = b.w->events;
        EXPECT_EQ(events.dropped, 0);
        for (int i = 0; i < events.count; i++) {
            if (events.list[i].kind != BATTLE_EVENT_TUNE)
                continue;
            f.add(t);
            f.add(events.list[i].id == BATTLE_TUNE_VICTORY ? TUNE_VICTORY : TUNE_DEFEAT);
            f.tunes++;
        }
    }
    sample_player = saved;
    battle_end(&b);
    heard = nullptr;
    EXPECT_GT(f.sounds, 500);
    EXPECT_EQ(f.tunes, 1);  // the battle ends on this seed
    EXPECT_EQ(f.h, 0x87ac466865875a4aull)
        << std::hex << "got 0x" << f.h << std::dec << " from " << f.sounds << " sounds and "
        << f.tunes << " tune changes";
}

}  // namespace
