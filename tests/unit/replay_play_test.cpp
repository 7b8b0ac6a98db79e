// Recorded battles played back: the same checkpoints and final checksum at any tick rate,
// seeking anywhere ends where straight play does, and a changed input is caught at the next
// checkpoint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/battle_runner.h"
#include "battle/battle_tick.h"
#include "battle/opponent_pilot.h"
#include "battle/world_setup.h"
#include "replay/internal/replay_file.h"
#include "replay/internal/replay_identity.h"
#include "replay/internal/replay_player.h"
#include "replay/internal/replay_recorder.h"
#include "replay/internal/replay_verify.h"
#include "world/world.h"

#include "battle_fixture.h"

namespace {

// Held inputs that change every few ticks, from a small generator of the test's own.
struct input_maker {
    uint32_t state;
    input_set held{};
    void next(int tick)
    {
        if (tick % 7 != 0)
            return;
        state = state * 1103515245u + 12345u;
        const uint32_t bits = state >> 8;
        for (int i = 0; i < INPUT_COUNT; i++)
            held.held[i] = (bits >> i) & 1;
        held.held[INPUT_UP] |= (bits >> 12) & 1;  // walk more often than not
    }
};

struct recorded {
    replay r;
    uint64_t final_checksum;
    std::vector<uint64_t> checksum_at;  // the world's checksum after each tick
};

// A battle played as the battle screen plays it (no player input once the game is over),
// recorded, then written and read back as a file.
recorded record_battle(unsigned seed, int rate, int ticks, bool player_pilot = true,
                       int opponents = DEFAULT_OPPONENTS)
{
    recorded out;
    world *w = battle_world_create(seed, opponents, {rate, game_data}, nullptr, nullptr);
    EXPECT_NE(w, nullptr);
    replay_recorder rec;
    replay_recorder_begin(&rec, w, player_pilot ? replay_pilot::player : replay_pilot::opponents,
                          rate, 0);
    input_maker maker{seed};
    opponent_pilot pilot;
    opponent_pilot_start(&pilot, seed);
    for (int t = 0; t < ticks; t++) {
        input_set in{};
        if (player_pilot) {
            maker.next(t);
            in = maker.held;
        } else {
            opponent_pilot_decide(&pilot, w, &in);
        }
        const input_set *given = w->game_over == GAME_RUNNING ? &in : nullptr;
        battle_tick(w, given);
        replay_recorder_tick(&rec, w, given);
        out.checksum_at.push_back(world_checksum(w));
    }
    out.final_checksum = world_checksum(w);
    const replay r = replay_recorder_replay(&rec, w, 1700000000);
    battle_world_destroy(w);
    std::string bytes, message;
    EXPECT_TRUE(write_replay_bytes(r, bytes));
    EXPECT_EQ(read_replay_bytes(bytes, out.r, message), replay_status::ok) << message;
    return out;
}

// Everything of a world that a battle changes, as bytes: what a seek must put back whole,
// the figures the checksum leaves out included.
std::vector<unsigned char> battle_state(const world *w)
{
    std::vector<unsigned char> out;
    const auto put = [&out](const void *p, size_t n) {
        const unsigned char *b = static_cast<const unsigned char *>(p);
        out.insert(out.end(), b, b + n);
    };
    put(w->actors, sizeof(actor) * w->actor_count);
    put(w->pickups, sizeof(pickup) * w->pickup_count);
    put(&w->bullet_count, sizeof w->bullet_count);
    put(w->bullets, sizeof(bullet) * w->bullet_count);
    put(&w->effect_count, sizeof w->effect_count);
    for (int i = 0; i < w->effect_count; i++) {
        put(&w->effects[i].count, sizeof w->effects[i].count);
        put(w->effects[i].particles, sizeof(particle) * w->effects[i].count);
    }
    put(w->camera, 2 * sizeof(float));
    put(&w->alive_count, sizeof w->alive_count);
    put(&w->game_over, sizeof w->game_over);
    put(&w->figures, sizeof w->figures);
    put(&w->rng, sizeof w->rng);
    return out;
}

using ReplayPlay = battle_data_test<>;

TEST_F(ReplayPlay, RecordedBattlesPlayBackToTheSameWorldAtAnyRate)
{
    struct case_ {
        unsigned seed;
        int rate;
        int ticks;
        bool player_pilot;
        int opponents = DEFAULT_OPPONENTS;
    };
    const case_ cases[] = {
        {1, 100, 1234, true},     {2, 100, 1500, true},      {3, 100, 900, true},
        {44, 100, 1200, true},    {5, 60, 1100, true},       {6, 60, 777, true},
        {7, 250, 1300, true},     {8, 100, 1500, false},     {9, 60, 1000, false},
        {10, 100, 1400, true, 8}, {11, 60, 1000, false, 16}, {12, 100, 1100, true, 32},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << " at " << c.rate);
        const recorded rec = record_battle(c.seed, c.rate, c.ticks, c.player_pilot, c.opponents);
        EXPECT_EQ(rec.r.header.tick_count, static_cast<uint32_t>(c.ticks));
        EXPECT_EQ(rec.r.header.opponents, static_cast<uint32_t>(c.opponents));
        EXPECT_EQ(rec.r.header.final_checksum, rec.final_checksum);
        const replay_verdict v = verify_replay(rec.r);
        ASSERT_TRUE(v.created) << v.why;
        EXPECT_EQ(v.desync_tick, -1);
        EXPECT_EQ(v.ticks, c.ticks);
        EXPECT_EQ(v.end_tick, rec.r.header.end_tick);
        EXPECT_EQ(v.kills, static_cast<int>(rec.r.header.kills));

        // Tick by tick, the played world is the recorded one.
        replay_player *p = replay_player_create(rec.r, nullptr, nullptr, nullptr);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(replay_player_world(p)->actor_count, 1 + c.opponents);
        // Played (and drawn) at its own rate, whatever the settings say.
        EXPECT_EQ(settings.logic_framerate, 100);
        EXPECT_EQ(replay_player_world(p)->tick_rate, c.rate);
        int differing = 0;
        for (int t = 0; t < c.ticks; t++) {
            ASSERT_EQ(replay_player_step(p), REPLAY_STEP_OK);
            differing += world_checksum(replay_player_world(p)) != rec.checksum_at[t];
        }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(replay_player_step(p), REPLAY_STEP_END);
        replay_player_destroy(p);
    }
}

TEST_F(ReplayPlay, SeekingAnywhereEndsWhereStraightPlayDoes)
{
    // 70 s at 60 ticks a second: keyframes at every 600 ticks, a battle with fights in it.
    const recorded rec = record_battle(31, 60, 4200);
    replay_player *p = replay_player_create(rec.r, nullptr, nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    uint32_t state = 99;
    std::vector<int> targets = {4200, 0, 4199, 1, 601, 599, 600, 3000, 10, 5000, -5};
    for (int i = 0; i < 25; i++) {
        state = state * 1103515245u + 12345u;
        targets.push_back(static_cast<int>((state >> 8) % 4201));
    }
    // The whole battle at each target, from a second player that only steps.
    std::vector<int> in_order;
    for (int target : targets)
        in_order.push_back(target < 0 ? 0 : target > 4200 ? 4200 : target);
    std::sort(in_order.begin(), in_order.end());
    std::map<int, std::vector<unsigned char>> straight;
    replay_player *stepper = replay_player_create(rec.r, nullptr, nullptr, nullptr);
    ASSERT_NE(stepper, nullptr);
    for (int tick : in_order) {
        while (replay_player_tick(stepper) < tick)
            ASSERT_EQ(replay_player_step(stepper), REPLAY_STEP_OK);
        straight[tick] = battle_state(replay_player_world(stepper));
    }
    replay_player_destroy(stepper);

    for (int target : targets) {
        replay_player_seek(p, target);
        const int expected_tick = target < 0 ? 0 : target > 4200 ? 4200 : target;
        ASSERT_EQ(replay_player_tick(p), expected_tick);
        world *w = replay_player_world(p);
        if (expected_tick > 0) {
            EXPECT_EQ(world_checksum(w), rec.checksum_at[expected_tick - 1]) << "at " << target;
        }
        EXPECT_TRUE(battle_state(w) == straight[expected_tick]) << "the whole battle at " << target;
        EXPECT_EQ(w->events.count, 0);
        EXPECT_EQ(replay_player_desync_tick(p), -1);
    }
    // Back to the start, and straight through from there after all that.
    replay_player_seek(p, 0);
    while (replay_player_step(p) == REPLAY_STEP_OK) {
    }
    EXPECT_EQ(world_checksum(replay_player_world(p)), rec.final_checksum);
    EXPECT_EQ(replay_player_desync_tick(p), -1);
    replay_player_destroy(p);
}

TEST_F(ReplayPlay, AChangedInputIsCaughtAtTheNextCheckpoint)
{
    recorded rec = record_battle(12, 100, 1000);
    // A turn taken or left out: the player faces elsewhere from that tick on.
    for (int tick : {250, 99, 0, 999}) {
        replay r = rec.r;
        uint8_t &byte = r.inputs[tick];
        const uint8_t left = 1u << INPUT_LEFT, right = 1u << INPUT_RIGHT;
        const uint8_t turns = byte & (left | right);
        byte = static_cast<uint8_t>((byte & ~(left | right)) | (turns == left ? 0 : left));
        replay_player *p = replay_player_create(r, nullptr, nullptr, nullptr);
        ASSERT_NE(p, nullptr);
        int step;
        while ((step = replay_player_step(p)) == REPLAY_STEP_OK) {
        }
        const int next_checkpoint = (tick / 100 + 1) * 100;
        EXPECT_EQ(step, REPLAY_STEP_OUT_OF_SYNC) << "flipped at " << tick;
        EXPECT_EQ(replay_player_desync_tick(p), next_checkpoint) << "flipped at " << tick;
        EXPECT_EQ(replay_player_tick(p), next_checkpoint);
        // It stays there: no step runs past it, and a seek beyond stops at it.
        EXPECT_EQ(replay_player_step(p), REPLAY_STEP_OUT_OF_SYNC);
        replay_player_seek(p, 1000);
        EXPECT_EQ(replay_player_tick(p), next_checkpoint);
        replay_player_destroy(p);
    }
}

TEST_F(ReplayPlay, AnotherBuildOrGameDataPlaysWithAWarning)
{
    replay_header h;
    h.build_id = "cc 1.0 vax";
    h.data_hash = 7;
    EXPECT_NE(replay_identity_warning(h, 7).find("another build"), std::string::npos);
    EXPECT_NE(replay_identity_warning(h, 8).find("other game data"), std::string::npos);
    h.build_id = replay_build_id();
    EXPECT_NE(replay_identity_warning(h, 8).find("game.dat"), std::string::npos);
    EXPECT_EQ(replay_identity_warning(h, 7), "");
}

}  // namespace
