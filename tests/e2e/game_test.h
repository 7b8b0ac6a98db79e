// A test that drives one real game: started on its own Xvfb, keys pressed with time for a
// tick to read them, screenshots kept as PNG artefacts; and what such tests count on screen
// and in the replays directory.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "harness.h"

namespace e2e {

struct game_test : ::testing::Test {
    xvfb x;
    std::unique_ptr<game> g;

    void start(const options &o = {})
    {
        ASSERT_TRUE(x.ok());
        g = std::make_unique<game>(x, o);
        ASSERT_TRUE(g->wait_window()) << "exit status " << g->wait_exit(0ms) << "\n"
                                      << g->stderr_text();
    }
    // Started, then past the title card into the main menu.
    void start_past_title(const options &o = {})
    {
        start(o);
        std::this_thread::sleep_for(2000ms);
        g->key("space");
        std::this_thread::sleep_for(900ms);
    }
    // From the title into a New Game: a walk forward, then on while firing, so that the battle
    // has moved and shot.
    void walk_and_fire_in_a_new_game()
    {
        enter("Return");  // the title
        enter("Return");  // New Game
        std::this_thread::sleep_for(1500ms);
        g->hold("Up", 900ms);
        g->key_down("Up");
        g->hold("Control_R", 700ms);
        g->key_up("Up");
    }
    // One key, then time for the tick to read it.
    void press(const std::string &key, std::chrono::milliseconds settle = 150ms)
    {
        g->key(key);
        std::this_thread::sleep_for(settle);
    }
    // A key that changes the screen: the transition is waited out.
    void enter(const std::string &key) { press(key, 800ms); }
    // F12's picture of the screen, kept as `png`; null when none came.
    BITMAP *shot(const std::string &png, PALETTE pal = nullptr)
    {
        BITMAP *b = g->screenshot(pal);
        if (b)
            g->keep_png(g->last_shot, png);
        return b;
    }
    // Takes screenshots until `wanted` holds for one (kept as `png`), at most `limit` long:
    // what comes after a battle's end or a screen's entry is waited for, never assumed to be
    // there after a fixed time. Null when it never came.
    BITMAP *shot_when(const std::function<bool(BITMAP *)> &wanted, std::chrono::seconds limit,
                      const std::string &png)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            BITMAP *b = g->screenshot();
            if (b && wanted(b)) {
                g->keep_png(g->last_shot, png);
                return b;
            }
            if (b)
                destroy_bitmap(b);
            std::this_thread::sleep_for(700ms);
        }
        return nullptr;
    }
};

// Pixels of `colour` in the rectangle from (x0, y0) up to but not including (x1, y1).
inline int count_colour(BITMAP *b, int colour, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            n += getpixel(b, x, y) == colour;
    return n;
}

// The end box over an ended battle: its top and bottom edges in colour 0 from x 53 to 266 on
// rows 58 and 142 of 320x200, and the battle's head-up panel below.
inline bool shows_end_box(BITMAP *b)
{
    return count_colour(b, 0, 53, 58, 267, 59) > 200 &&
           count_colour(b, 0, 53, 142, 267, 143) > 200 &&
           count_colour(b, 2, 0, 180, 320, 200) > 1500;
}

// The player's own copies of battles in the replays directory: last.kreplay and a battle kept
// paused aside.
inline std::vector<fs::path> replay_copies(const fs::path &dir)
{
    std::vector<fs::path> found;
    if (fs::is_directory(dir / "replays"))
        for (const auto &e : fs::directory_iterator(dir / "replays")) {
            const std::string name = e.path().filename().string();
            if (e.path().extension() == ".kreplay" && name != "last.kreplay" &&
                name != "paused.kreplay")
                found.push_back(e.path());
        }
    return found;
}

}  // namespace e2e
