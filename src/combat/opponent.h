// The opponents' decisions: wander, go for pickups, chase, circle and shoot.
#pragma once

struct world;
struct actor;

void update_opponent(actor *a, world *w);
void choose_goal(actor *a, world *w);
int can_see(const actor *a, int tx, int ty, const world *w);
// Squared distance in floating point, truncated to an int.
int distance_sq(float ax, float ay, float bx, float by);
