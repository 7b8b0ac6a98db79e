// Sounds of the battle, heard from where the player stands in the view, and its tunes: both
// go into the tick's events for the battle screen to play.
#include "battle/battle_sound.h"

#include "core/battle_rng.h"
#include "world/world.h"

namespace {

constexpr long long HEARING_LIMIT2 = 102400;  // 320 px: beyond it nothing is heard

int clamp_byte(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

}  // namespace

void play_sound_in_view(world *w, int object, int frequency, float view_x, float view_y)
{
    const actor &player = w->actors[0];
    const int dx = static_cast<int>(player.screen_x) - static_cast<int>(view_x);
    const int dy = static_cast<int>(player.screen_y) - static_cast<int>(view_y);
    // 64-bit so far-off view points cannot overflow the square.
    const long long d2 = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
    if (d2 > HEARING_LIMIT2)
        return;
    if (frequency < 0) {
        const int spread = -frequency;
        frequency = frequency / 2 + battle_rng_next(&w->rng) % spread + 1000;
    }
    battle_events_add(&w->events,
                      {BATTLE_EVENT_SOUND, object, clamp_byte(256 - static_cast<int>(d2 / 256)),
                       clamp_byte(127 - dx), frequency});
}

void request_tune(world *w, int tune)
{
    battle_events_add(&w->events, {BATTLE_EVENT_TUNE, tune, 0, 0, 0});
}
