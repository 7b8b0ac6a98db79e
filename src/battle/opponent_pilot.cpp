// The opponents' routine at the player's controls.
#include "battle/opponent_pilot.h"

#include <cstring>

#include "battle/opponent.h"
#include "world/world.h"

const actor *nearest_opponent(const world *w)
{
    const actor &p = w->actors[0];
    const actor *best = nullptr;
    int best_d = 0;
    for (int i = 1; i < w->actor_count; i++) {
        const actor &a = w->actors[i];
        if (a.health <= 0)
            continue;
        // Truncated to an int, so squared distances of 100.2 and 100.9 tie, and the strict
        // comparison keeps the lower index.
        int d = distance_sq(&p, a.x, a.y);
        if (!best || d < best_d) {
            best = &a;
            best_d = d;
        }
    }
    return best;
}

void opponent_pilot_start(opponent_pilot *p, unsigned seed)
{
    // The zeroed goal and timer make the first decide_opponent call pick a goal, unless it starts
    // a chase at once.
    std::memset(p, 0, sizeof *p);
    battle_rng_seed(&p->rng, ~seed);
}

// The pilot decides on a copy of the player carrying the pilot's own goal and chase.
void opponent_pilot_decide(opponent_pilot *p, world *w, input_set *inputs)
{
    if (w->game_over != GAME_RUNNING)
        return;
    // Picked afresh each tick, so a running chase can pass to another opponent that is now nearer;
    // decide_opponent drops it if that one is out of sight.
    const actor *target = nearest_opponent(w);
    if (!target)
        return;
    actor self = w->actors[0];
    self.goal_x = p->goal_x;
    self.goal_y = p->goal_y;
    self.goal_timer = p->goal_timer;
    self.chasing = p->chasing;
    decide_opponent(&self, w, target, &p->rng, inputs);
    p->goal_x = self.goal_x;
    p->goal_y = self.goal_y;
    p->goal_timer = self.goal_timer;
    p->chasing = self.chasing;
}
