// Battle time as players read it.
#include "core/battle_clock.h"

#include <cstdio>

// Integer division drops the unfinished second: 7559 ticks at 60 a second make 125 seconds, shown
// as 2:05.
std::string battle_clock_text(int64_t ticks, uint32_t rate)
{
    const int64_t seconds = (ticks > 0 ? ticks : 0) / (rate > 0 ? rate : 1);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02d", static_cast<long long>(seconds / 60),
                  static_cast<int>(seconds % 60));
    return text;
}
