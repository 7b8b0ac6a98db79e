// Long work between ticks: the loop keeps showing frames while it runs, drops the ticks that
// fell due meanwhile so the next frame shows the world the work left, and ends within a
// second when the close request (the close button, an end signal) comes in the middle of it.
#include <gtest/gtest.h>

#include <allegro.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/long_work.h"
#include "core/settings.h"
#include "core/state.h"
#include "display/graphics.h"
#include "display/transition.h"
#include "shell/main_loop.h"
#include "shell/states.h"
#include "shell/tick_clock.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int WORK_AT_TICK = 40;  // after the first transition's ticks
constexpr int TICKS_FALLEN_DUE = 500;

BITMAP *frame = nullptr;
int frames_shown = 0;
std::atomic<int> ticks_run{0};
int frames_at_work_end = -1;
int ticks_due_after_work = -1;  // seen by the first tick after the work
int frames_before_that_tick = -1;
bool endless = false;  // the work never ends: only the close request stops it
bool finished_done = true;
clock_type::time_point close_sent;

BITMAP *test_buffer()
{
    return frame;
}
void count_show()
{
    frames_shown++;
    logic_ticks++;  // a tick falls due with every frame, as the timer would add them
}
int loop_id()
{
    return STATE_TITLE;
}
void nothing() {}
void draw_nothing(BITMAP *) {}

long_work slow_work()
{
    long_work w;
    auto start = std::make_shared<clock_type::time_point>(clock_type::now());
    w.slice = [start](int) {
        logic_ticks += 5;  // the timer goes on while the work runs
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return !endless && clock_type::now() - *start > std::chrono::milliseconds(300);
    };
    w.progress = [] { return 0.5; };
    w.finish = [](bool done) {
        finished_done = done;
        frames_at_work_end = frames_shown;
    };
    return w;
}

int loop_logic()
{
    ++ticks_run;
    if (ticks_run == WORK_AT_TICK) {
        logic_ticks += TICKS_FALLEN_DUE;  // a backlog the work must not leave behind
        queue_long_work(slow_work());
    } else if (ticks_run == WORK_AT_TICK + 1) {
        ticks_due_after_work = logic_ticks;
        frames_before_that_tick = frames_shown - frames_at_work_end;
        close_requested = 1;
    }
    return STATE_TITLE;
}

struct LongWorkLoop : ::testing::Test {
    state saved_state = states[0];
    int saved_current = current_state;
    void (*saved_timer)(long) = install_tick_timer;
    int saved_reduce = settings.reduce_cpu_usage;
    update_driver saved_driver = active_driver;

    void SetUp() override
    {
        frame = create_bitmap_ex(8, 320, 200);
        settings.reduce_cpu_usage = 0;  // no real timer here to wake the loop
        states[0] = {loop_id, nothing, nullptr, loop_logic, draw_nothing};
        current_state = 0;
        close_requested = 0;
        logic_ticks = 0;
        install_tick_timer = [](long) { logic_ticks++; };
        reset_tick_clock();
        active_driver = update_driver{nullptr, nullptr, count_show, test_buffer};
        frames_shown = ticks_run = 0;
        finished_done = true;
    }
    void TearDown() override
    {
        if (active_transition) {
            transition_destroy(active_transition);
            active_transition = nullptr;
        }
        active_driver = saved_driver;
        install_tick_timer = saved_timer;
        settings.reduce_cpu_usage = saved_reduce;
        reset_tick_clock();
        states[0] = saved_state;
        current_state = saved_current;
        close_requested = 0;
        logic_ticks = 0;
        endless = false;
        destroy_bitmap(frame);
    }
};

}  // namespace

TEST_F(LongWorkLoop, FramesGoOnDuringTheWorkAndTheTicksDueMeanwhileAreDropped)
{
    main_loop();
    EXPECT_TRUE(finished_done);
    EXPECT_GE(frames_at_work_end, 5) << "frames drawn while the work ran (about 300 ms)";
    EXPECT_EQ(ticks_due_after_work, 0) << "the first tick after the work is the only one run";
    EXPECT_EQ(frames_before_that_tick, 1) << "a frame of the world the work left comes first";
    EXPECT_FALSE(long_work_queued());
}

TEST_F(LongWorkLoop, ACloseRequestInTheMiddleOfTheWorkEndsTheLoopWithinASecond)
{
    endless = true;
    std::atomic<bool> sent{false};
    std::thread signal([&] {
        while (ticks_run < WORK_AT_TICK)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        close_sent = clock_type::now();
        sent = true;
        close_requested = 1;  // as the end signals' handler does
    });
    main_loop();
    const auto answered = clock_type::now();
    signal.join();
    ASSERT_TRUE(sent);
    EXPECT_LT(answered - close_sent, std::chrono::seconds(1));
    EXPECT_FALSE(finished_done) << "the work is told it was given up";
    EXPECT_FALSE(long_work_queued());
    EXPECT_EQ(ticks_run, WORK_AT_TICK) << "no tick after the close request";
}
