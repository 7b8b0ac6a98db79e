// Sorting the Replays list by time survived or by kills.
#include "replay/internal/replay_order.h"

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
    return compare_survived(a, b);
}

}  // namespace

replay_order next_replay_order(replay_order o)
{
    return static_cast<replay_order>((static_cast<int>(o) + 1) % REPLAY_ORDER_COUNT);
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
