// The replay corpus (tests/replays, made by the replay_corpus build target) still plays in
// sync: a change of the battle's rules shows here first. Such a change raises
// REPLAY_RULES_VERSION and remakes the corpus; a corpus of another rules version fails too,
// so neither can be forgotten.
#include <gtest/gtest.h>

#include <string>

#include "battle/rules_version.h"
#include "replay/internal/replay_file.h"
#include "replay/internal/replay_verify.h"

#include "battle_fixture.h"

namespace {

using ReplayCorpus = battle_data_test<>;

TEST_F(ReplayCorpus, EveryFilePlaysInSyncUnderTheseRules)
{
    struct entry {
        const char *name;
        uint32_t ticks;
        uint32_t rate;
        replay_pilot pilot;
    };
    const entry corpus[] = {
        {"inputs-100.kreplay", 1250, 100, replay_pilot::player},
        {"inputs-60.kreplay", 900, 60, replay_pilot::player},
        {"routine-100.kreplay", 2000, 100, replay_pilot::opponents},
    };
    for (const entry &e : corpus) {
        SCOPED_TRACE(e.name);
        const std::string path = std::string(KESTRAWN_SOURCE_DIR "/tests/replays/") + e.name;
        replay r;
        std::string message;
        const replay_status status = read_replay_file(path.c_str(), r, message);
        ASSERT_NE(status, replay_status::other_rules)
            << "the corpus belongs to other rules: remake it (replay_corpus target)";
        ASSERT_EQ(status, replay_status::ok) << message;
        EXPECT_EQ(r.header.tick_count, e.ticks);
        EXPECT_EQ(r.header.logic_framerate, e.rate);
        EXPECT_EQ(r.header.pilot, e.pilot);
        const replay_verdict v = verify_replay(r);
        ASSERT_TRUE(v.created) << v.why;
        EXPECT_EQ(v.desync_tick, -1)
            << "the battle's rules changed: raise REPLAY_RULES_VERSION and remake the corpus";
        EXPECT_EQ(v.kills, static_cast<int>(r.header.kills));
        EXPECT_EQ(v.end_tick, r.header.end_tick);
    }
}

}  // namespace
