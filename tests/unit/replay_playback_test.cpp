// Watching a recording: keys to commands, how many recorded ticks each screen tick runs at
// each speed and tick rate, pause and single steps, seeks, and a stop where it went out of sync.
#include <gtest/gtest.h>

#include <allegro.h>

#include "battle/battle_tick.h"
#include "battle/world_setup.h"
#include "core/long_work.h"
#include "replay/internal/replay_playback.h"
#include "replay/internal/replay_player.h"
#include "replay/internal/replay_recorder.h"
#include "world/world.h"

#include "battle_fixture.h"

namespace {

// A battle of `ticks` ticks at `rate`, the player walking and turning, recorded.
replay record(int rate, int ticks)
{
    world *w = battle_world_create(77, DEFAULT_OPPONENTS, {rate, game_data}, nullptr, nullptr);
    EXPECT_NE(w, nullptr);
    replay_recorder rec;
    replay_recorder_begin(&rec, w, replay_pilot::player, rate, 0);
    for (int t = 0; t < ticks; t++) {
        input_set in{};
        patrol(t, &in, nullptr);
        const input_set *given = w->game_over == GAME_RUNNING ? &in : nullptr;
        battle_tick(w, given);
        replay_recorder_tick(&rec, w, given);
    }
    replay r = replay_recorder_replay(&rec, w, 1700000000);
    battle_world_destroy(w);
    return r;
}

void count_tick(const world *, void *ctx)
{
    ++*static_cast<int *>(ctx);
}

struct ReplayPlayback : battle_data_test<> {
    replay_player *player = nullptr;
    replay_playback pb;
    int ticks_heard = 0;  // after_tick calls

    void play(const replay &r, int screen_rate)
    {
        std::string why;
        player = replay_player_create(r, nullptr, nullptr, &why);
        ASSERT_NE(player, nullptr) << why;
        replay_playback_begin(&pb, player, screen_rate);
    }
    void TearDown() override
    {
        replay_player_destroy(player);
        battle_data_test<>::TearDown();
    }
    void advance(int screen_ticks)
    {
        for (int i = 0; i < screen_ticks; i++)
            replay_playback_advance(&pb, count_tick, &ticks_heard);
    }
    // As the loop does: a seek the command queued runs before the next tick.
    bool command(replay_command c)
    {
        const bool seek = replay_playback_command(&pb, c, count_tick, &ticks_heard);
        finish_long_work();
        return seek;
    }
    int tick() { return replay_player_tick(player); }
};

}  // namespace

TEST(ReplayKeys, EachKeyGivesItsCommand)
{
    const struct {
        int scancode, character;
        bool shift;
        replay_command expected;
    } cases[] = {
        {KEY_SPACE, ' ', false, REPLAY_PAUSE},      {KEY_UP, 0, false, REPLAY_FASTER},
        {KEY_DOWN, 0, false, REPLAY_SLOWER},        {KEY_PLUS_PAD, '+', false, REPLAY_FASTER},
        {KEY_MINUS_PAD, '-', false, REPLAY_SLOWER}, {KEY_EQUALS, '+', true, REPLAY_FASTER},
        {KEY_EQUALS, '=', false, REPLAY_FASTER},    {KEY_MINUS, '-', false, REPLAY_SLOWER},
        {KEY_STOP, '.', false, REPLAY_STEP},        {KEY_LEFT, 0, false, REPLAY_BACK},
        {KEY_LEFT, 0, true, REPLAY_LONG_BACK},      {KEY_RIGHT, 0, false, REPLAY_FORWARD},
        {KEY_RIGHT, 0, true, REPLAY_LONG_FORWARD},  {KEY_HOME, 0, false, REPLAY_TO_START},
        {KEY_END, 0, false, REPLAY_TO_END},         {KEY_A, 'a', false, REPLAY_NOTHING},
        {KEY_ENTER, '\r', false, REPLAY_NOTHING},
    };
    for (const auto &c : cases)
        EXPECT_EQ(replay_command_of_key(c.scancode << 8 | c.character, c.shift), c.expected)
            << "scancode " << c.scancode << " shift " << c.shift;
}

// The watch of how a battle ended runs from 15 s of its own ticks before the tick it ended
// in (never before the first tick) to 2 s after it (never past the last tick recorded).
TEST(WatchEnd, RunsFromFifteenSecondsBeforeTheEndTickToTwoAfter)
{
    const struct {
        int32_t end_tick;
        uint32_t tick_count, rate;
        int64_t start, stop;
    } cases[] = {
        {3000, 3400, 100, 1500, 3201},
        {1500, 1700, 100, 0, 1700},  // exactly 15 s in; W pressed within 2 s of the end
        {1499, 1600, 100, 0, 1600},  // shorter than 15 s
        {0, 5, 100, 0, 5},           // ended in its first tick
        {2000, 2500, 60, 1100, 2121},
        {-1, 2000, 100, 500, 2000},  // never ended: from and to the last tick recorded
    };
    for (const auto &c : cases) {
        replay_header h;
        h.end_tick = c.end_tick;
        h.tick_count = c.tick_count;
        h.logic_framerate = c.rate;
        EXPECT_EQ(watch_end_start_tick(h), c.start) << c.end_tick << " at " << c.rate;
        EXPECT_EQ(watch_end_stop_tick(h), c.stop) << c.end_tick << " at " << c.rate;
    }
}

TEST_F(ReplayPlayback, EachSpeedRunsItsShareOfRecordedTicks)
{
    // Recorded ticks per screen tick = speed x recording rate / screen rate, carried exactly.
    const struct {
        int recording_rate, screen_rate, faster;  // `faster` presses from 1x; negative: slower
        int screen_ticks, expected;
    } cases[] = {
        {100, 100, 0, 50, 50},  {100, 100, -2, 50, 12}, {100, 100, -1, 50, 25},
        {100, 100, 1, 50, 100}, {100, 100, 4, 50, 800}, {100, 100, 9, 10, 160},
        {100, 100, -9, 8, 2},   {60, 100, 0, 100, 60},  {100, 60, 0, 60, 100},
        {60, 100, 4, 25, 240},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.recording_rate << " on " << c.screen_rate << ", presses " << c.faster);
        play(record(c.recording_rate, 1000), c.screen_rate);
        for (int i = 0; i < c.faster; i++)
            command(REPLAY_FASTER);
        for (int i = 0; i > c.faster; i--)
            command(REPLAY_SLOWER);
        ticks_heard = 0;
        advance(c.screen_ticks);
        EXPECT_EQ(tick(), c.expected);
        EXPECT_EQ(ticks_heard, c.expected) << "every tick run is handed over for its sounds";
        EXPECT_EQ(replay_playback_audible(&pb), c.faster <= 0);
        replay_player_destroy(player);
        player = nullptr;
    }
}

TEST_F(ReplayPlayback, PauseHoldsAndDotStepsOneTickOnlyWhilePaused)
{
    play(record(100, 300), 100);
    advance(10);
    command(REPLAY_STEP);
    EXPECT_EQ(tick(), 10) << "no step while running";
    command(REPLAY_PAUSE);
    advance(50);
    EXPECT_EQ(tick(), 10);
    command(REPLAY_STEP);
    command(REPLAY_STEP);
    EXPECT_EQ(tick(), 12);
    command(REPLAY_PAUSE);
    advance(3);
    EXPECT_EQ(tick(), 15);
}

TEST_F(ReplayPlayback, SeeksMoveByTheirSecondsOfTheRecordingAndStopAtBothEnds)
{
    play(record(60, 60 * 70), 100);  // 70 s at 60 ticks per second
    const struct {
        replay_command c;
        int expected;
        bool at_end;
    } steps[] = {
        {REPLAY_FORWARD, 300, false},      {REPLAY_LONG_FORWARD, 2100, false},
        {REPLAY_BACK, 1800, false},        {REPLAY_LONG_FORWARD, 3600, false},
        {REPLAY_LONG_FORWARD, 4200, true}, {REPLAY_LONG_BACK, 2400, false},
        {REPLAY_TO_END, 4200, true},       {REPLAY_TO_START, 0, false},
        {REPLAY_BACK, 0, false},
    };
    for (const auto &s : steps) {
        EXPECT_TRUE(command(s.c)) << "a seek asks the music to follow";
        EXPECT_EQ(tick(), s.expected);
        EXPECT_EQ(pb.at_end, s.at_end) << "at " << s.expected;
    }
    EXPECT_EQ(ticks_heard, 0) << "skipped ticks are not heard";
    command(REPLAY_TO_END);
    advance(5);
    EXPECT_EQ(tick(), 4200) << "nothing past the end";
}

// A seek still queued when the screen lets its player go (left in the same tick) is dropped:
// the playback begun next, on another player, is not told of it.
TEST_F(ReplayPlayback, ASeekQueuedForAPlayerThatWentIsDropped)
{
    static int settled = 0;
    settled = 0;
    const replay r = record(100, 600);
    play(r, 100);
    pb.settled = [](const world *) { settled++; };
    replay_playback_command(&pb, REPLAY_TO_END, count_tick, &ticks_heard);
    ASSERT_TRUE(long_work_queued());
    replay_player_destroy(player);
    pb = replay_playback{};
    play(r, 100);
    pb.settled = [](const world *) { settled++; };
    finish_long_work();
    EXPECT_EQ(settled, 0);
    EXPECT_EQ(tick(), 0);
    command(REPLAY_TO_END);
    EXPECT_EQ(settled, 1) << "its own seeks are";
    EXPECT_EQ(tick(), 600);
}

TEST_F(ReplayPlayback, AChangedInputStopsPlayAtTheNextCheckpoint)
{
    replay r = record(100, 600);
    r.inputs[150] ^= 1 << INPUT_LEFT;  // one tick's turn, caught at the end of its block
    play(r, 100);
    command(REPLAY_FASTER);
    command(REPLAY_FASTER);  // 4x
    advance(100);
    EXPECT_EQ(pb.desync_tick, 200);
    EXPECT_EQ(tick(), 200);
    advance(20);
    EXPECT_EQ(tick(), 200) << "it stays where it went astray";
    command(REPLAY_BACK);
    EXPECT_EQ(tick(), 0);
    EXPECT_EQ(pb.desync_tick, 200) << "the message stays";
    advance(10);
    EXPECT_EQ(tick(), 40) << "the part before can still be watched";
}

// A header whose kills the play contradicts: watching stops at its last tick as out of sync,
// as a changed input does, naming the field.
TEST_F(ReplayPlayback, AHeaderThatLiesStopsPlayAsOutOfSync)
{
    replay r = record(100, 600);
    r.header.kills += 5;
    play(r, 100);
    command(REPLAY_FASTER);
    command(REPLAY_FASTER);  // 4x
    advance(200);
    EXPECT_EQ(pb.desync_tick, 600);
    EXPECT_FALSE(pb.at_end);
    EXPECT_EQ(replay_player_disagreement(player).rfind("kills: ", 0), 0u)
        << replay_player_disagreement(player);
}
