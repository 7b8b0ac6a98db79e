// The camera, the turned view around the player, and the proximity test.
#pragma once

struct world;

void camera_follow(float *camera, const world *w);
// Converts a world point into view coordinates in place.
void world_to_screen(const float *camera, const world *w, float &x, float &y);
// 1 when the squared distance is strictly below r2.
int within(float x1, float y1, float x2, float y2, float r2);
