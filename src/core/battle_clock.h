// Battle time as players read it: M:SS from a count of ticks.
#pragma once

#include <cstdint>
#include <string>

// Whole seconds of `ticks` at `rate` ticks per second, as M:SS (minutes grow past 59);
// a rate of 0 counts as 1 and negative ticks as 0.
std::string battle_clock_text(int64_t ticks, uint32_t rate);
