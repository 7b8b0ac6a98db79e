// Placement on free floor: random tries away from living actors, and a deterministic
// fallback for a first placement when the random tries all fail.
#include "world/free_spot.h"

#include <allegro.h>

#include "core/battle_rng.h"
#include "world/camera.h"
#include "world/world.h"

namespace {

// Both searches accept a pixel only when its map value equals the world's floor_value and
// far_from_living passes it, and they write the outputs only on success. The random search takes
// two draws from the world's generator per attempt, so its number of tries shifts every later
// draw. The fallback only reads the world. The map must exist before either runs.
constexpr int MARGIN = FREE_SPOT_MARGIN;
constexpr int ATTEMPTS = 1000;

bool far_from_living(const world *w, float x, float y, int min_dist2)
{
    if (!w->actors)
        return true;
    for (int i = 0; i < w->actor_count; i++) {
        const actor &a = w->actors[i];
        if (a.health > 0 && within(a.x, a.y, x, y, static_cast<float>(min_dist2)))
            return false;
    }
    return true;
}

}  // namespace

int find_free_spot(world *w, float *out_x, float *out_y, int min_dist2)
{
    BITMAP *map = w->map;
    for (int i = 0; i < ATTEMPTS; i++) {
        // On a 2048 px wide map a non-negative draw % 2040 + 4 gives 4..2043. Both sides must
        // exceed 8 px, or the divisor is not positive.
        int x = battle_rng_next(&w->rng) % (map->w - 2 * MARGIN) + MARGIN;
        int y = battle_rng_next(&w->rng) % (map->h - 2 * MARGIN) + MARGIN;
        if (map->line[y][x] != w->floor_value)
            continue;
        if (!far_from_living(w, static_cast<float>(x), static_cast<float>(y), min_dist2))
            continue;
        *out_x = static_cast<float>(x);
        *out_y = static_cast<float>(y);
        return 1;
    }
    return 0;
}

int find_fallback_spot(const world *w, float *out_x, float *out_y, int min_dist2)
{
    const BITMAP *map = w->map;
    int best_x = -1, best_y = -1;
    float best_d2 = -1.0f;
    for (int y = MARGIN; y < map->h - MARGIN; y++) {
        for (int x = MARGIN; x < map->w - MARGIN; x++) {
            if (map->line[y][x] != w->floor_value)
                continue;
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            if (far_from_living(w, fx, fy, min_dist2)) {
                *out_x = fx;
                *out_y = fy;
                return 1;
            }
            // Reached only after far_from_living failed, so the actor table exists and holds
            // someone living.
            float nearest = 3.0e38f;
            for (int i = 0; i < w->actor_count; i++) {
                const actor &a = w->actors[i];
                float dx = a.x - fx, dy = a.y - fy;
                if (a.health > 0 && dx * dx + dy * dy < nearest)
                    nearest = dx * dx + dy * dy;
            }
            // Strictly greater keeps the earliest pixel on a tie; starting at -1 lets even
            // distance 0 count.
            if (nearest > best_d2) {
                best_d2 = nearest;
                best_x = x;
                best_y = y;
            }
        }
    }
    if (best_x < 0)
        return 0;
    *out_x = static_cast<float>(best_x);
    *out_y = static_cast<float>(best_y);
    return 1;
}
