// The loop's power saving: it sleeps until the timer adds a tick, and not when one is due.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "shell/main_loop.h"

TEST(TickWait, ReturnsAtOnceWhenATickIsDueAndWakesOnTheNextOne)
{
    logic_ticks = 2;
    wait_for_tick();
    EXPECT_EQ(logic_ticks, 2);

    logic_ticks = 0;
    auto waited = std::async(std::launch::async, [] {
        const auto start = std::chrono::steady_clock::now();
        wait_for_tick();
        return std::chrono::steady_clock::now() - start;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(waited.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "returned with no tick due";
    timer_tick();
    if (waited.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        timer_tick();  // let the waiter go before failing
        FAIL() << "not woken by the timer";
    }
    EXPECT_GE(waited.get(), std::chrono::milliseconds(25));
    EXPECT_EQ(logic_ticks, 1);
    logic_ticks = 0;
}
