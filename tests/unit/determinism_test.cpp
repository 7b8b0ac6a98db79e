// Seeded headless battles replay exactly: same seed and inputs, same world, tick by tick.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "battle/battle_runner.h"
#include "core/angles.h"
#include "core/battle_rng.h"
#include "core/data_objects.h"
#include "core/settings.h"
#include "display/graphics.h"
#include "world/world.h"

#include "battle_fixture.h"

namespace {

// A run plays a battle for a set number of ticks and reduces the final world to one checksum, and
// tests compare such checksums between runs. One test records the inputs a pilot produced and
// feeds them back through replay_inputs on the same seed. The last one alters single fields to
// learn what the checksum covers. The world is read before battle_end in every case.
struct run_result {
    uint64_t checksum;
    int bullets_seen;
    int effects_seen;
};

run_result run(unsigned seed, int pilot, int ticks)
{
    battle b;
    // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
    // returns a result.
    EXPECT_EQ(battle_start(&b, seed, pilot, pilot == PILOT_SCRIPT ? patrol : nullptr), 1);
    run_result r{};
    for (int t = 0; t < ticks; t++) {
        battle_step(&b);
        // Counts ticks with at least one live bullet, not bullets, so it cannot exceed the number
        // of ticks.
        r.bullets_seen += b.w->bullet_count > 0;
        r.effects_seen += b.w->effect_count > 0;
    }
    r.checksum = world_checksum(b.w);
    battle_end(&b);
    return r;
}

using Determinism = battle_data_test<>;

TEST_F(Determinism, SameSeedSameScriptSameWorld)
{
    const int ticks = 3000;
    run_result a = run(1234, PILOT_SCRIPT, ticks);
    run_result b = run(1234, PILOT_SCRIPT, ticks);
    run_result c = run(1235, PILOT_SCRIPT, ticks);
    EXPECT_EQ(a.checksum, b.checksum);
    // Without this, a checksum that came out the same for every battle would pass the comparison
    // above.
    EXPECT_NE(a.checksum, c.checksum);
    EXPECT_GT(a.bullets_seen, 0);  // the battle was not idle
}

TEST_F(Determinism, PlayerDrivenLikeAnOpponentReplays)
{
    const int ticks = 6000;  // long enough for the player's fights (and, on this seed, its end)
    run_result a = run(77, PILOT_OPPONENT, ticks);
    run_result b = run(77, PILOT_OPPONENT, ticks);
    EXPECT_EQ(a.checksum, b.checksum);
    EXPECT_GT(a.bullets_seen, 0);
}

// The recording is indexed by tick, so it needs an entry for every tick the battle asks for.
void replay_inputs(int tick, input_set *in, void *context)
{
    *in = (*static_cast<std::vector<input_set> *>(context))[tick];
}

// The pilot's inputs alone, fed back on the same seed, play the battle again: the pilot's own
// draws are no part of the battle's stream.
TEST_F(Determinism, InputsOfThePilotReplayWithoutIt)
{
    const int ticks = 3000;
    battle b;
    ASSERT_EQ(battle_start(&b, 2024, PILOT_OPPONENT), 1);
    std::vector<input_set> inputs;
    int fired = 0;
    for (int t = 0; t < ticks; t++) {
        battle_step(&b);
        // A copy of the tick's inputs is kept, in order, so that entry t belongs to step t.
        inputs.push_back(b.input);
        fired += b.input.held[INPUT_BUTTON_A] != 0;
    }
    const uint64_t played = world_checksum(b.w);
    // The random stream is compared as well as the world, so a draw too many or too few in the
    // replay shows up directly.
    const uint64_t stream = battle_rng_hash(&b.w->rng);
    battle_end(&b);
    EXPECT_GT(fired, 0);

    ASSERT_EQ(battle_start(&b, 2024, PILOT_SCRIPT, replay_inputs, &inputs), 1);
    battle_run(&b, ticks);
    EXPECT_EQ(world_checksum(b.w), played);
    EXPECT_EQ(battle_rng_hash(&b.w->rng), stream);
    battle_end(&b);
}

TEST_F(Determinism, ChecksumSeesEveryMovingPart)
{
    battle b;
    ASSERT_EQ(battle_start(&b, 5, PILOT_SCRIPT, patrol), 1);
    battle_run(&b, 400);
    world *w = b.w;
    const uint64_t base = world_checksum(w);
    // Sets one field, takes the checksum and puts the old value back, so each call starts from the
    // same world. The new value must differ from the current one: ammo[5] is given 1 and must not
    // already hold 1.
    auto changed = [&](auto &field, auto value) {
        auto saved = field;
        field = value;
        uint64_t c = world_checksum(w);
        field = saved;
        return c != base;
    };
    EXPECT_TRUE(changed(w->actors[64].angle, w->actors[64].angle + 0.0001f));
    EXPECT_TRUE(changed(w->actors[3].armour, w->actors[3].armour + 1));
    EXPECT_TRUE(changed(w->actors[0].ammo[5], 1));
    EXPECT_TRUE(changed(w->pickups[199].timer, w->pickups[199].timer + 1));
    EXPECT_TRUE(changed(w->camera[1], w->camera[1] + 1));
    EXPECT_TRUE(changed(w->game_over, 2));
    ASSERT_GT(w->bullet_count, 0);
    EXPECT_TRUE(changed(w->bullets[w->bullet_count - 1].x, -1.0f));
    // Slots beyond the live count are not part of the battle.
    EXPECT_FALSE(changed(w->bullets[w->bullet_capacity - 1].x, -1.0f));
    // Whether an effect is alive at this tick depends on the battle, so its particles are tried
    // only if there is one.
    if (w->effect_count > 0) {
        EXPECT_TRUE(changed(w->effects[0].particles[0].life, -5));
    }
    // Proves that every trial above restored its field.
    EXPECT_EQ(world_checksum(w), base);
    battle_end(&b);
}

}  // namespace
