// The opponents' decisions: wander, go for pickups, chase, circle and shoot.
#pragma once

struct world;
struct actor;
struct input_set;
struct battle_rng;

// One decision tick for an opponent, then the shared actor update with the chosen inputs.
void update_opponent(actor *a, world *w);
// Sets goal_x, goal_y to a new goal: a visible pickup, else a visible point drifting
// towards the player, else any visible point.
void choose_goal(actor *a, world *w);
// 1 when (tx, ty) is within sight range and the line to it crosses only floor pixels.
int can_see(const actor *a, int tx, int ty, const world *w);
// Squared distance in floating point, truncated to an int.
int distance_sq(float ax, float ay, float bx, float by);
// The same from the actor's position.
int distance_sq(const actor *a, float x, float y);

// The decision alone: updates the actor's goal, timer and chase state against `target`
// (the player, for an opponent) and writes the inputs it would hold into `out`.
// update_opponent is decide_opponent towards actor 0 followed by actor_update; the
// headless battle runner uses it to let the player fight like an opponent.
// Its random draws come from `rng`: the battle's stream for an opponent.
void decide_opponent(actor *a, world *w, const actor *target, battle_rng *rng, input_set *out);
// choose_goal with `target` in the player's place, drawing from `rng`.
void choose_goal_towards(actor *a, world *w, const actor *target, battle_rng *rng);
