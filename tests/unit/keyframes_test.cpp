// Keyframes: a series thinned at its cap still spans the whole battle, and a battle rebuilt
// from the keyframes taken as it was played (or read back as kept beside a paused battle)
// stands at any tick exactly as one rebuilt from tick 0 does (checksum, random stream, the end
// box's figures).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_tick.h"
#include "battle/keyframes.h"
#include "battle/world_setup.h"
#include "core/long_work.h"
#include "replay/internal/battle_rebuild.h"
#include "replay/internal/replay_player.h"
#include "session/battle_recording.h"
#include "world/world.h"

#include "battle_fixture.h"

namespace {

std::shared_ptr<const battle_keyframe> keyframe_of(int tick)
{
    auto k = std::make_shared<battle_keyframe>();
    k->tick = tick;
    return k;
}

std::vector<int> ticks_of(const keyframe_series &s)
{
    std::vector<int> ticks;
    for (const auto &k : s.frames)
        ticks.push_back(k->tick);
    return ticks;
}

struct rebuilt {
    world *w = nullptr;
    int slices = 0;  // of one tick each: the ticks run, or 1 for none
};

rebuilt rebuild(const replay &r, int tick, const keyframe_series *known)
{
    rebuilt out;
    std::string why;
    battle_rebuild *b = battle_rebuild_begin(r, tick, known, nullptr, nullptr, why);
    EXPECT_NE(b, nullptr) << why;
    if (!b)
        return out;
    do
        out.slices++;
    while (!battle_rebuild_step(b, 1));
    out.w = battle_rebuild_end(b, nullptr, why);
    EXPECT_NE(out.w, nullptr) << why;
    return out;
}

using KeyframeRebuild = battle_data_test<>;

}  // namespace

TEST(Keyframes, AtTheCapTheSpacingDoublesAndEveryOtherGoes)
{
    keyframe_series s;
    keyframes_start(&s, 10, 4);
    for (int tick = 0; tick <= 200; tick++)
        if (keyframe_due(s, tick))
            keyframes_add(&s, keyframe_of(tick));
    // 0 10 20 30 -> 0 20; 40 60 -> 0 40; 80 120 -> 0 80; 160 -> 0 80 160; 240 would be next.
    EXPECT_EQ(s.every, 80);
    EXPECT_EQ(ticks_of(s), (std::vector<int>{0, 80, 160}));
    EXPECT_EQ(keyframe_at_or_before(s, 159)->tick, 80);
    EXPECT_EQ(keyframe_at_or_before(s, 5000)->tick, 160);
    EXPECT_FALSE(keyframe_due(s, 160)) << "taken already";
    keyframes_cut(&s, 100);
    EXPECT_EQ(ticks_of(s), (std::vector<int>{0, 80}));
}

TEST_F(KeyframeRebuild, FromTheBattlesOwnKeyframesAnyTickIsRebuiltAsFromTickZero)
{
    // Under 30 s of battle: no save falls due. Keyframes at 0, 10 s and 20 s.
    constexpr int TICKS = 2999;
    world *w = battle_world_create(77, DEFAULT_OPPONENTS, {100, game_data}, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    begin_battle_recording(w, 1700000000);
    for (int t = 0; t < TICKS; t++) {
        input_set in{};
        patrol(t, &in, nullptr);
        const input_set *given = w->game_over == GAME_RUNNING ? &in : nullptr;
        battle_tick(w, given);
        record_battle_tick(w, given);
    }
    replay r;
    ASSERT_TRUE(battle_recording_of(w, r));
    const keyframe_series keys = *battle_recording_keyframes(w);
    EXPECT_EQ(ticks_of(keys), (std::vector<int>{0, 1000, 2000}));
    EXPECT_FALSE(long_work_queued());

    for (int tick : {0, 999, 1000, 2345, TICKS}) {
        SCOPED_TRACE(tick);
        const rebuilt keyed = rebuild(r, tick, &keys);
        const rebuilt straight = rebuild(r, tick, nullptr);
        ASSERT_TRUE(keyed.w && straight.w);
        EXPECT_EQ(keyed.slices, std::max(tick % 1000, 1)) << "from the keyframe before it";
        EXPECT_EQ(straight.slices, std::max(tick, 1));
        EXPECT_EQ(world_checksum(keyed.w), world_checksum(straight.w));
        EXPECT_EQ(replay_checkpoint(keyed.w), replay_checkpoint(straight.w));
        EXPECT_EQ(std::memcmp(&keyed.w->figures, &straight.w->figures, sizeof(battle_figures)), 0);
        if (tick == TICKS) {
            EXPECT_EQ(world_checksum(keyed.w), world_checksum(w)) << "the battle as played";
            EXPECT_EQ(std::memcmp(&keyed.w->figures, &w->figures, sizeof(battle_figures)), 0);
        }
        battle_world_destroy(keyed.w);
        battle_world_destroy(straight.w);
    }

    // As kept beside a paused battle: read back whole, refused when cut anywhere short.
    const std::string bytes = keyframes_to_bytes(keys, 1);
    keyframe_series read;
    ASSERT_TRUE(keyframes_from_bytes(bytes, read));
    EXPECT_EQ(ticks_of(read), (std::vector<int>{1000, 2000}));
    EXPECT_EQ(read.every, keys.every);
    const rebuilt from_read = rebuild(r, TICKS, &read);
    ASSERT_NE(from_read.w, nullptr);
    EXPECT_EQ(from_read.slices, TICKS - 2000);
    EXPECT_EQ(replay_checkpoint(from_read.w), replay_checkpoint(w));
    battle_world_destroy(from_read.w);
    for (size_t cut : {size_t(0), size_t(7), size_t(40), bytes.size() / 2, bytes.size() - 1}) {
        keyframe_series none;
        EXPECT_FALSE(keyframes_from_bytes(bytes.substr(0, cut), none)) << cut;
        EXPECT_TRUE(none.frames.empty());
    }
    battle_world_destroy(w);
}
