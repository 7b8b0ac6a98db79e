// The camera follows the player.
#include "world/camera.h"

#include "world/world.h"

void camera_follow(float *camera, const world *w)
{
    camera[0] = w->actors[0].x;
    camera[1] = w->actors[0].y;
}
