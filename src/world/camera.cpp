// The camera follows the player; the proximity test of the battle's rules.
#include "world/camera.h"

#include "world/world.h"

void camera_follow(float *camera, const world *w)
{
    camera[0] = w->actors[0].x;
    camera[1] = w->actors[0].y;
}

int within(float x1, float y1, float x2, float y2, float r2)
{
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    return dx * dx + dy * dy < r2 ? 1 : 0;
}
