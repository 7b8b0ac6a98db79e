// The battle screen records every battle: what it saves in the replays directory plays back
// to the world the player left, across a pause with menus drawing from the menus' stream,
// and the file is written every 30 seconds of battle without leaving. W on the end box
// watches the recording's last seconds and comes back to the battle as it was. An ended battle
// taken over with T goes back ten seconds and plays on; a battle paused when the program ends
// is kept and resumed by the next run's Continue Game.
#include <gtest/gtest.h>

#include <allegro.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "battle/battle_runner.h"
#include "battle/keyframes.h"
#include "battle/world_setup.h"
#include "core/long_work.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/state.h"
#include "input/controller.h"
#include "replay/internal/paused_replay.h"
#include "replay/internal/replay_file.h"
#include "replay/internal/replay_verify.h"
#include "replay/replay_dir.h"
#include "session/battle_recording.h"
#include "session/battle_session.h"
#include "session/game_states.h"
#include "session/internal/battle_takeover.h"
#include "session/paused_battle.h"
#include "shell/replay_screen.h"
#include "world/world.h"

#include "battle_fixture.h"
#include "key_presses.h"
#include "menu_fixture.h"
#include "temp_dir.h"

namespace {

// A battle that the inputs below lose after 25 s, and lose again after each take-over: the
// second try goes back to a later tick than the first.
constexpr unsigned TAKE_OVER_SEED = 20;

class Recording : public battle_data_test<> {
protected:
    controller pad{};
    input_set pad_before{};
    controller *saved[CONTROLLER_COUNT];
    char saved_config[PATH_SIZE];
    temp_dir dir;
    uint32_t state = 5;

    void SetUp() override
    {
        battle_data_test::SetUp();
        std::memcpy(saved, controllers, sizeof saved);
        std::memcpy(saved_config, config_path, PATH_SIZE);
        std::snprintf(config_path, PATH_SIZE, "%s", dir.file("allegro.cfg").c_str());
        controllers[0] = controllers[1] = &pad;
        settings.controller_id = 0;
        key_presses::set(KEY_ESC, 0);
        key_presses::set(KEY_T, 0);
        key_events_drop_waiting();  // nothing pressed before the test
        key_events_begin_tick();
    }

    void TearDown() override
    {
        end_battle_session();
        key_presses::set(KEY_ESC, 0);
        key_presses::set(KEY_T, 0);
        std::memcpy(controllers, saved, sizeof saved);
        std::memcpy(config_path, saved_config, PATH_SIZE);
        battle_data_test::TearDown();
    }

    // One tick of the battle screen and what the loop runs after it: the long work it queued.
    int game_tick()
    {
        const int next = key_presses::run_tick(pad, pad_before, game_logic);
        finish_long_work();
        return next;
    }
    // A screen's entry and the long work it queued, run before the screen shows.
    static void enter(void (*init)())
    {
        init();
        finish_long_work();
    }

    // Inputs that change every few ticks.
    void next_inputs(int t)
    {
        if (t % 5 != 0)
            return;
        state = state * 1103515245u + 12345u;
        for (int i = 0; i < INPUT_COUNT; i++)
            pad.held.held[i] = (state >> (8 + i)) & 1;
        pad.held.held[INPUT_BUTTON_B] = 0;  // stay in an ended battle
    }

    // Ticks of the battle screen with inputs that change every few ticks.
    void play(int ticks)
    {
        for (int t = 0; t < ticks; t++) {
            next_inputs(t);
            ASSERT_NE(game_tick(), STATE_MAIN_MENU);
        }
    }

    struct tick_record {
        uint64_t checksum;
        battle_figures figures;
    };

    // Plays until the battle has ended and its end box has been up for a second: the tick it
    // ended in (-1 when it never did), and the world after each tick appended to `ticks`.
    int play_to_the_end(std::vector<tick_record> &ticks)
    {
        int end = -1;
        const int first = session_record().w->figures.tick;
        for (int t = 0; t < 100000 && (end < 0 || first + t <= end + 100); t++) {
            next_inputs(t);
            EXPECT_NE(game_tick(), STATE_MAIN_MENU);
            ticks.push_back({world_checksum(session_record().w), session_record().w->figures});
            if (end < 0 && session_record().w->game_over != GAME_RUNNING)
                end = first + t;
        }
        return end;
    }

    void leave()
    {
        key_presses::set(KEY_ESC, 1);
        ASSERT_EQ(game_tick(), STATE_MAIN_MENU);
        key_presses::set(KEY_ESC, 0);
        game_deinit();
    }

    replay last_replay()
    {
        replay r;
        std::string message;
        EXPECT_EQ(read_replay_file(dir.file("replays/last.kreplay").c_str(), r, message),
                  replay_status::ok)
            << message;
        return r;
    }
};

TEST_F(Recording, APausedBattleWithMenusBetweenPlaysBackToTheWorldLeft)
{
    for (int rate : {100, 60}) {
        SCOPED_TRACE(rate);
        settings.logic_framerate = rate;
        give_next_battle_seed(400 + rate);
        new_game_init();
        ASSERT_NE(session_record().w, nullptr);
        play(333);
        leave();
        // The menus draw from the C library's stream while the battle waits.
        for (int i = 0; i < 50; i++)
            (void)std::rand();
        enter(continue_game_init);
        play(420);
        leave();

        const replay r = last_replay();
        EXPECT_EQ(r.header.seed, 400u + rate);
        EXPECT_EQ(r.header.logic_framerate, static_cast<uint32_t>(rate));
        EXPECT_EQ(r.header.tick_count, 333u + 1 + 420 + 1);
        EXPECT_EQ(r.header.final_checksum, world_checksum(session_record().w));
        settings.logic_framerate = 100;
        const replay_verdict v = verify_replay(r);
        EXPECT_TRUE(v.created);
        EXPECT_EQ(v.desync_tick, -1);
        EXPECT_EQ(v.ticks, 333 + 1 + 420 + 1);
    }
}

TEST_F(Recording, SavedEveryThirtySecondsOfBattleAndOnNewGame)
{
    settings.logic_framerate = 50;
    give_next_battle_seed(8);
    new_game_init();
    play(30 * 50 - 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("replays/last.kreplay")));
    play(1);
    EXPECT_EQ(last_replay().header.tick_count, 1500u);
    play(10);
    world *first = session_record().w;
    const uint64_t first_checksum = world_checksum(first);
    // A New Game over the paused battle keeps the paused battle's last ticks.
    give_next_battle_seed(9);
    new_game_init();
    const replay r = last_replay();
    EXPECT_EQ(r.header.seed, 8u);
    EXPECT_EQ(r.header.tick_count, 1510u);
    EXPECT_EQ(r.header.final_checksum, first_checksum);
    settings.logic_framerate = 100;
}

// As its recording stops, two seconds of battle after the end, the battle is saved whole,
// its end and place with it: a program killed while the end box shows loses nothing. Leaving
// the screen afterwards writes no other copy and changes none.
TEST_F(Recording, AnEndedBattleIsSavedWholeAsItsRecordingStops)
{
    give_next_battle_seed(7);  // left alone, its player dies after 14.6 s
    new_game_init();
    pad.held = input_set{};
    int end = -1;
    for (int t = 0; end < 0 && t < 120 * 100; t++) {
        ASSERT_EQ(game_tick(), STATE_NEW_GAME);
        if (session_record().w->game_over != GAME_RUNNING)
            end = t;
    }
    ASSERT_GE(end, 0) << "the battle never ended";
    const int recorded = end + 1 + 2 * 100;
    for (int t = end + 1; t < recorded - 1; t++)
        ASSERT_EQ(game_tick(), STATE_NEW_GAME);
    EXPECT_FALSE(std::filesystem::exists(dir.file("replays/last.kreplay")))
        << "under 30 s of battle: nothing saved before the recording stops";
    ASSERT_EQ(game_tick(), STATE_NEW_GAME);  // its last recorded tick

    const replay r = last_replay();
    EXPECT_EQ(r.header.tick_count, static_cast<uint32_t>(recorded));
    EXPECT_EQ(r.header.end_tick, end);
    EXPECT_EQ(r.header.result, replay_result::lost);
    ASSERT_TRUE(session_record().w->figures.fell);
    EXPECT_EQ(r.header.outlasted, session_record().w->figures.outlasted);
    const std::string replays = replay_directory(config_path);
    const std::vector<replay_entry> copies = list_replays(replays);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].header.tick_count, r.header.tick_count) << "the dated copy too";
    const std::string copy = dir.read("replays/" + copies[0].name);

    for (int t = 0; t < 300; t++)
        ASSERT_EQ(game_tick(), STATE_NEW_GAME);
    leave();
    const std::vector<replay_entry> after = list_replays(replays);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].name, copies[0].name);
    EXPECT_EQ(dir.read("replays/" + after[0].name), copy);
    EXPECT_EQ(dir.read("replays/last.kreplay"), copy);
}

// W on the end box, from a battle longer than 15 s and one shorter: the whole recording to
// the tick just run, played from 15 s before the end tick (or the start) to 2 s after it (or
// the last tick, pressed sooner) at half speed, one recorded tick every second tick of the
// screen, then back to the battle untouched. W or Button B held from before the end does
// nothing, Escape beats W, Escape leaves the watch at once and, held on, not the battle.
TEST_F(Recording, WOnTheEndBoxWatchesTheLastSecondsAtHalfSpeedAndComesBack)
{
    ::state watch{};  // the fixture has a member named state
    watch_end_state(&watch);
    KEYBOARD_DRIVER *const saved_keyboard = keyboard_driver;
    keyboard_driver = &menu_fixture::null_keyboard;  // readkey reads the buffer
    clear_keybuf();
    // Left alone, the player of battle 6 dies after 25.7 s, that of battle 7 after 14.6 s.
    const struct {
        unsigned seed;
        int waited;  // ticks at the end box before W
    } cases[] = {{6, 300}, {7, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seed);
        const unsigned seed = c.seed;
        give_next_battle_seed(seed);
        new_game_init();
        ASSERT_NE(session_record().w, nullptr);
        pad.held = input_set{};
        pad.held.held[INPUT_BUTTON_B] = 1;  // next weapon, held as the player dies
        key_presses::set(KEY_W, 1);         // held through the battle and its end
        int ticks = 0, end_tick = -1;
        for (; end_tick < 0 && ticks < 120 * 100; ticks++) {
            settings.game_speed = ticks < 200 ? 100 : (ticks < 300 ? 55 : 85);
            ASSERT_EQ(game_tick(), STATE_NEW_GAME);
            if (session_record().w->game_over != GAME_RUNNING)
                end_tick = ticks;
        }
        ASSERT_GE(end_tick, 0) << "the battle never ended";
        // The recording stops two seconds of battle after the end; the battle plays on.
        const int recorded = end_tick + 1 + 2 * 100;
        uint64_t at_recording_end = world_checksum(session_record().w);
        for (int i = 0; i < c.waited; i++, ticks++) {
            ASSERT_EQ(game_tick(), STATE_NEW_GAME) << "W or Button B held over from the battle";
            if (ticks + 1 == recorded)
                at_recording_end = world_checksum(session_record().w);
        }
        key_presses::set(KEY_W, 0);
        ASSERT_EQ(game_tick(), STATE_NEW_GAME);
        key_presses::set(KEY_W, 1);
        ASSERT_EQ(game_tick(), STATE_WATCH_END);
        ticks += 2;
        key_presses::set(KEY_W, 0);
        const int length = std::min(ticks, recorded);
        if (ticks <= recorded)
            at_recording_end = world_checksum(session_record().w);

        EXPECT_EQ(last_replay().header.tick_count, static_cast<uint32_t>(length)) << "saved too";
        replay r;
        ASSERT_TRUE(battle_recording_of(session_record().w, r));
        EXPECT_EQ(r.header.tick_count, static_cast<uint32_t>(length))
            << "to the tick just run, or two seconds after the end";
        EXPECT_EQ(r.header.end_tick, end_tick);
        EXPECT_EQ(r.header.game_speed, 55u) << "the slowest speed played at";
        const uint64_t left_at = world_checksum(session_record().w);
        EXPECT_EQ(r.header.final_checksum, at_recording_end);

        pad.held.held[INPUT_BUTTON_B] = 0;
        game_deinit();  // the battle screen is put away before the watch is set up
        enter(watch.init);
        const int start = end_tick > 15 * 100 ? end_tick - 15 * 100 : 0;
        const int stop = std::min(end_tick + 1 + 2 * 100, ticks);
        int calls = 1;
        while (watch.logic() == STATE_WATCH_END && calls < 4 * ticks)
            calls++;
        EXPECT_EQ(calls, 2 * (stop - start));
        watch.deinit();
        EXPECT_EQ(world_checksum(session_record().w), left_at) << "the battle waited untouched";
        EXPECT_FALSE(session_record().running);

        enter(continue_game_init);
        ASSERT_EQ(game_tick(), STATE_CONTINUE_GAME);
        key_presses::set(KEY_W, 1);
        key_presses::set(KEY_ESC, 1);
        EXPECT_EQ(game_tick(), STATE_MAIN_MENU) << "Escape beats W";
        key_presses::set(KEY_ESC, 0);
        key_presses::set(KEY_W, 0);
        ASSERT_EQ(game_tick(), STATE_CONTINUE_GAME);
        key_presses::set(KEY_W, 1);
        ASSERT_EQ(game_tick(), STATE_WATCH_END);
        key_presses::set(KEY_W, 0);
        game_deinit();
        enter(watch.init);
        key_presses::press(KEY_ESC);  // and held on
        simulate_keypress(KEY_ESC << 8 | 27);
        key_events_begin_tick();
        EXPECT_EQ(watch.logic(), STATE_CONTINUE_GAME) << "Escape leaves the watch at once";
        clear_keybuf();  // the state change
        key_events_drop_waiting();
        watch.deinit();
        enter(continue_game_init);
        EXPECT_EQ(game_tick(), STATE_CONTINUE_GAME) << "the Escape held on from the watch";
        key_presses::release(KEY_ESC);
        end_battle_session();
    }
    settings.game_speed = 100;
    clear_keybuf();
    keyboard_driver = saved_keyboard;
}

// Another copy of the game ends with a battle paused while this one watches how its own
// battle ended: back from the watch, the ended battle is still the one in play, and the kept
// battle waits for the menu's Continue Game.
TEST_F(Recording, AKeptBattleNeverReplacesTheBattleComingBackFromTheWatch)
{
    give_next_battle_seed(34);
    new_game_init();
    play(150);
    leave();
    replay kept;  // the other copy's battle
    ASSERT_TRUE(battle_recording_of(battle_in_play(), kept));
    end_battle_session();

    ::state watch{};  // the fixture has a member named state
    watch_end_state(&watch);
    KEYBOARD_DRIVER *const saved_keyboard = keyboard_driver;
    keyboard_driver = &menu_fixture::null_keyboard;  // readkey reads the buffer
    clear_keybuf();
    give_next_battle_seed(7);  // left alone, its player dies after 14.6 s
    new_game_init();
    pad.held = input_set{};
    for (int t = 0; t < 120 * 100 && battle_in_play_running(); t++)
        ASSERT_EQ(game_tick(), STATE_NEW_GAME);
    ASSERT_FALSE(battle_in_play_running()) << "the battle never ended";
    key_presses::tap(KEY_W);
    ASSERT_EQ(game_tick(), STATE_WATCH_END);
    const world *ended = battle_in_play();
    const uint64_t ended_checksum = world_checksum(ended);
    game_deinit();

    enter(watch.init);
    ASSERT_EQ(write_replay_file(paused_replay_path().c_str(), kept), 0);
    ASSERT_TRUE(paused_replay_waiting()) << "the other copy's battle is there to resume";
    int back = STATE_WATCH_END;
    for (int calls = 0; back == STATE_WATCH_END && calls < 10000; calls++)
        back = watch.logic();
    ASSERT_EQ(back, STATE_CONTINUE_GAME) << "the watch plays to its end";
    watch.deinit();
    enter(continue_game_init);
    EXPECT_EQ(battle_in_play(), ended);
    EXPECT_EQ(world_checksum(battle_in_play()), ended_checksum);
    EXPECT_FALSE(battle_in_play_running());
    EXPECT_TRUE(std::filesystem::exists(paused_replay_path())) << "not claimed";
    EXPECT_EQ(game_tick(), STATE_CONTINUE_GAME) << "the end box is back";

    leave();  // to the menu, whose Continue Game resumes the kept battle
    enter(continue_game_init);
    ASSERT_NE(battle_in_play(), nullptr);
    EXPECT_EQ(battle_in_play()->seed, 34u);
    EXPECT_TRUE(battle_in_play_running());
    EXPECT_FALSE(std::filesystem::exists(paused_replay_path()));
    game_deinit();
    clear_keybuf();
    keyboard_driver = saved_keyboard;
}

TEST(TakeOver, GoesBackTenSecondsOfBattleFromTheEnd)
{
    struct tick_case {
        int32_t end_tick;
        uint32_t rate;
        int expected;
    };
    const tick_case cases[] = {
        {REPLAY_NO_END_TICK, 100, -1},
        {1500, 100, 500},
        {1000, 100, 0},
        {999, 100, 0},
        {0, 100, 0},
        {1000, 60, 400},
    };
    for (const tick_case &c : cases) {
        replay_header h;
        h.end_tick = c.end_tick;
        h.logic_framerate = c.rate;
        EXPECT_EQ(take_over_tick(h), c.expected) << c.end_tick << " at " << c.rate;
    }
}

// Two tries: each T on the end box puts back the world as it stood ten seconds before the
// end, ten seconds before the end of the try it was taken from; each try's recording verifies
// with its own take-over tick in its header, and every battle as it ended keeps its own copy,
// which verifies too.
TEST_F(Recording, AnEndedBattleIsTakenOverTenSecondsBeforeItsEnd)
{
    give_next_battle_seed(TAKE_OVER_SEED);
    new_game_init();
    // The world after each tick, by tick: the straight battle, then what each try replaced.
    std::vector<tick_record> history;
    key_presses::set(KEY_T, 1);  // held from the battle into the end box: no press
    int end = play_to_the_end(history);
    ASSERT_GT(end, 2 * 10 * 100) << "a battle long enough for two tries";
    EXPECT_EQ(session_record().w->figures.tick, static_cast<int>(history.size()))
        << "not taken over";
    key_presses::set(KEY_T, 0);
    game_tick();
    history.push_back({world_checksum(session_record().w), session_record().w->figures});
    replay straight;
    ASSERT_TRUE(battle_recording_of(session_record().w, straight));

    std::vector<int> taken_at;  // by try
    for (int attempt = 0; attempt < 2; attempt++) {
        SCOPED_TRACE(attempt);
        ASSERT_FALSE(session_record().running) << "the end box is up";
        const int taken = end - 10 * 100;
        key_presses::set(KEY_T, 1);
        EXPECT_EQ(game_tick(), STATE_NEW_GAME);
        key_presses::set(KEY_T, 0);
        ASSERT_TRUE(session_record().running);
        ASSERT_EQ(session_record().w->game_over, GAME_RUNNING);
        ASSERT_EQ(session_record().w->figures.tick, taken);
        EXPECT_EQ(world_checksum(session_record().w), history[taken - 1].checksum);
        EXPECT_EQ(std::memcmp(&session_record().w->figures, &history[taken - 1].figures,
                              sizeof(battle_figures)),
                  0)
            << "the end figures count from the battle's start";
        taken_at.push_back(taken);
        history.resize(taken);
        end = play_to_the_end(history);
        ASSERT_GE(end, 0) << "the try ends too";
    }
    leave();

    ASSERT_NE(taken_at[1], taken_at[0]) << "the try ended at another tick than the battle";
    const int first_taken = std::min(taken_at[0], taken_at[1]);
    const replay tries = last_replay();
    EXPECT_EQ(tries.header.taken_over_at, taken_at[1]) << "the latest try's own tick";
    EXPECT_EQ(tries.header.tick_count, history.size() + 1);
    EXPECT_EQ(tries.header.final_checksum, world_checksum(session_record().w));
    EXPECT_TRUE(std::equal(straight.inputs.begin(), straight.inputs.begin() + first_taken,
                           tries.inputs.begin()))
        << "the straight battle's inputs up to the take-over";

    const std::vector<replay_entry> copies = list_replays(replay_directory(config_path));
    ASSERT_EQ(copies.size(), 3u) << "the straight battle and each try";
    int straight_copies = 0;
    for (const replay_entry &e : copies) {
        SCOPED_TRACE(e.name);
        replay r;
        std::string message;
        ASSERT_EQ(
            read_replay_file((replay_directory(config_path) + "/" + e.name).c_str(), r, message),
            replay_status::ok)
            << message;
        EXPECT_EQ(r.header.result, replay_result::lost);
        if (r.header.taken_over_at == REPLAY_NOT_TAKEN_OVER) {
            straight_copies++;
            EXPECT_EQ(r.header.end_tick, straight.header.end_tick);
        } else {
            EXPECT_NE(std::find(taken_at.begin(), taken_at.end(), r.header.taken_over_at),
                      taken_at.end())
                << "each try marked with its own take-over tick";
        }
        const replay_verdict v = verify_replay(r);
        EXPECT_EQ(v.desync_tick, -1);
        EXPECT_EQ(v.ticks, static_cast<int>(r.header.tick_count));
    }
    EXPECT_EQ(straight_copies, 1);
}

// The program ends with a battle paused and starts again: Continue Game rebuilds the battle
// as it was left, its recording goes on into the same copy, and it is resumed only once.
TEST_F(Recording, ABattlePausedWhenTheProgramEndsIsResumedOnce)
{
    give_next_battle_seed(33);
    settings.opponents = 16;  // and the next run's setting is 64: the battle keeps its own
    new_game_init();
    play(777);
    leave();
    const uint64_t at_pause = world_checksum(session_record().w);
    const battle_figures figures_at_pause = session_record().w->figures;
    keep_paused_battle();  // the program ends
    end_battle_session();  // and starts again

    settings.opponents = 64;
    ASSERT_TRUE(paused_replay_waiting());
    enter(continue_game_init);
    ASSERT_NE(session_record().w, nullptr);
    EXPECT_EQ(session_record().w->actor_count, 17);
    EXPECT_TRUE(session_record().running);
    EXPECT_EQ(world_checksum(session_record().w), at_pause);
    EXPECT_EQ(std::memcmp(&session_record().w->figures, &figures_at_pause, sizeof(battle_figures)),
              0);
    EXPECT_FALSE(std::filesystem::exists(paused_replay_path()));
    EXPECT_FALSE(paused_replay_waiting());
    play(250);
    leave();

    const replay whole = last_replay();
    EXPECT_EQ(whole.header.opponents, 16u);
    EXPECT_EQ(whole.header.tick_count, 777u + 1 + 250 + 1);
    EXPECT_EQ(whole.header.final_checksum, world_checksum(session_record().w));
    EXPECT_EQ(verify_replay(whole).desync_tick, -1);
    const std::vector<replay_entry> copies = list_replays(replay_directory(config_path));
    ASSERT_EQ(copies.size(), 1u) << "the battle's own copy holds it whole";
    EXPECT_EQ(copies[0].header.tick_count, whole.header.tick_count);

    end_battle_session();  // nothing kept this time: Continue Game has nothing to resume
    enter(continue_game_init);
    EXPECT_EQ(session_record().w, nullptr);
    EXPECT_EQ(game_tick(), STATE_MAIN_MENU);
    game_deinit();
}

// Continue puts a kept battle back from the keyframes kept beside it (the figures, which no
// checksum covers, show which way it came back); keyframes that do not give the recorded
// battle are passed over for a rebuild from its start.
TEST_F(Recording, AKeptBattleComesBackFromItsKeptKeyframesOrElseFromItsStart)
{
    const std::string keys_path = dir.file("replays/paused.kkeys");
    for (bool agreeing : {true, false}) {
        SCOPED_TRACE(agreeing);
        give_next_battle_seed(33);
        new_game_init();
        play(2345);
        leave();
        const uint64_t at_pause = world_checksum(session_record().w);
        const battle_figures figures = session_record().w->figures;
        ASSERT_TRUE(session_record().running) << "a battle still running, to be kept";
        keep_paused_battle();
        end_battle_session();

        std::ifstream in(keys_path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const size_t identity_end = bytes.find('\n', bytes.find('\n') + 1) + 1;
        keyframe_series keys;
        ASSERT_TRUE(keyframes_from_bytes(bytes.substr(identity_end), keys));
        ASSERT_EQ(keys.frames.back()->tick, figures.tick) << "the pause's own";
        auto marked = std::make_shared<battle_keyframe>(*keys.frames.back());
        marked->figures.shots_fired += 1000;
        if (!agreeing)
            marked->actors[1].health += 1;
        keys.frames.back() = marked;
        dir.write("replays/paused.kkeys",
                  bytes.substr(0, identity_end) + keyframes_to_bytes(keys, 0));

        enter(continue_game_init);
        ASSERT_NE(session_record().w, nullptr);
        EXPECT_EQ(world_checksum(session_record().w), at_pause);
        EXPECT_EQ(session_record().w->figures.shots_fired,
                  figures.shots_fired + (agreeing ? 1000 : 0));
        EXPECT_FALSE(std::filesystem::exists(keys_path)) << "used once";
        end_battle_session();
    }
}

// Kept files that cannot be resumed are never offered or leave no battle, nor does one that
// another program resumed first; a New Game replaces a kept battle.
TEST_F(Recording, AKeptBattleThatCannotGoOnIsIgnoredAndNewGameReplacesOne)
{
    give_next_battle_seed(34);
    new_game_init();
    play(150);
    leave();
    replay kept;
    ASSERT_TRUE(battle_recording_of(session_record().w, kept));
    end_battle_session();
    const std::string path = paused_replay_path();

    dir.write("replays/paused.kreplay", "[GFX]\nfullscreen = 0\n");
    EXPECT_FALSE(paused_replay_waiting()) << "not a replay";
    replay other_rate = kept;
    other_rate.header.logic_framerate = 60;
    ASSERT_EQ(write_replay_file(path.c_str(), other_rate), 0);
    EXPECT_FALSE(paused_replay_waiting()) << "another tick rate";

    replay disagreeing = kept;
    disagreeing.header.final_checksum ^= 1;
    ASSERT_EQ(write_replay_file(path.c_str(), disagreeing), 0);
    ASSERT_TRUE(paused_replay_waiting()) << "only playing it shows the difference";
    enter(continue_game_init);
    EXPECT_EQ(session_record().w, nullptr);
    EXPECT_FALSE(session_record().running);
    EXPECT_FALSE(std::filesystem::exists(path)) << "tried once";
    game_deinit();

    ASSERT_EQ(write_replay_file(path.c_str(), kept), 0);
    ASSERT_TRUE(paused_replay_waiting());
    give_next_battle_seed(35);
    new_game_init();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(session_record().w->seed, 35u);
    end_battle_session();

    // Offered to two programs at once: the other one resumes it first.
    kept.header.recorded_at++;  // another battle than the one replaced
    ASSERT_EQ(write_replay_file(path.c_str(), kept), 0);
    ASSERT_TRUE(paused_replay_waiting());
    ASSERT_EQ(std::rename(path.c_str(), dir.file("replays/.paused-1.kreplay").c_str()), 0);
    enter(continue_game_init);
    EXPECT_EQ(session_record().w, nullptr);
    game_deinit();
}

}  // namespace
