// Sorting the Replays list by time survived or by kills.
#include "replay/replay_order.h"

#include <algorithm>

namespace {

bool playable_entry(const replay_entry &e)
{
    return e.status == replay_status::ok;
}

// -1, 0 or 1 as a's key is below, equal to or above b's.
int compare_order_keys(const replay_header &a, const replay_header &b, replay_order o)
{
    if (o == replay_order::kills)
        return a.kills < b.kills ? -1 : (a.kills > b.kills ? 1 : 0);
    // Seconds survived, ticks / rate, compared without division.
    const int64_t left = replay_survived_ticks(a) * int64_t(b.logic_framerate);
    const int64_t right = replay_survived_ticks(b) * int64_t(a.logic_framerate);
    return left < right ? -1 : (left > right ? 1 : 0);
}

}  // namespace

replay_order next_replay_order(replay_order o)
{
    return static_cast<replay_order>((static_cast<int>(o) + 1) % REPLAY_ORDER_COUNT);
}

int64_t replay_survived_ticks(const replay_header &h)
{
    return h.end_tick >= 0 ? int64_t(h.end_tick) + 1 : int64_t(h.tick_count);
}

void sort_replays(std::vector<replay_entry> &entries, replay_order o)
{
    std::sort(entries.begin(), entries.end(), [o](const replay_entry &a, const replay_entry &b) {
        if (o != replay_order::newest) {
            if (playable_entry(a) != playable_entry(b))
                return playable_entry(a);
            if (playable_entry(a)) {
                const int c = compare_order_keys(a.header, b.header, o);
                if (c != 0)
                    return c > 0;
            }
        }
        return replay_listed_before(a, b);
    });
}
