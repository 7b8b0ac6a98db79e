// The game speed: the battle's tick clock slowed against real time. Only the clock changes,
// never logic_framerate, so every tick of the rules is the same at any speed.
#pragma once

constexpr int GAME_SPEED_COUNT = 4;
constexpr int FULL_GAME_SPEED = 100;
// Percent of real time, in the order the System settings row offers them: slowest on the
// left, so that Right makes the game faster and the row's bar grows with the speed. The
// setting holds the percentage, not the position, so every settings file keeps its speed.
constexpr int game_speeds[GAME_SPEED_COUNT] = {55, 70, 85, 100};

// The position of `percent` in game_speeds, or -1 when the menu does not offer it.
int game_speed_index(int percent);
// The period of the logic timer, in the timer library's units (1193181 a second), for ticks
// at `logic_framerate` a second slowed to `percent` of real time.
long tick_timer_period(int logic_framerate, int percent);
