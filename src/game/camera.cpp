// The camera follows the player; the view turns around the player so it always faces up.
#include "game/camera.h"

#include "game/world.h"
#include "shell/angles.h"

// Centres the camera on actor 0 and turns world points around that actor; once camera_follow has
// run, the actor itself lands 48 below the middle of the view.
void camera_follow(float *camera, const world *w)
{
    camera[0] = w->actors[0].x;
    camera[1] = w->actors[0].y;
}

void world_to_screen(const float *camera, const world *w, float &x, float &y)
{
    const actor &player = w->actors[0];
    const float px = player.x;
    const float py = player.y;
    const int a = static_cast<int>(player.angle);
    const double c = cos_table[256 - a];
    // Angle 64 reads entry 192 and angle 0 reads entry 256, so both tables must reach index 256.
    const double s = sin_table[256 - a];
    const double dx = static_cast<double>(x) - px;
    const double dy = static_cast<double>(y) - py;
    const float rx = static_cast<float>(px + c * dx - s * dy);
    const float ry = static_cast<float>(py + s * dx + c * dy);
    x = rx - camera[0] + w->view_w / 2;
    y = ry - camera[1] + w->view_h / 2 + 48;
}

int within(float x1, float y1, float x2, float y2, float r2)
{
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    // r2 is already squared: with r2 25, a distance of exactly 5 gives 0.
    return dx * dx + dy * dy < r2 ? 1 : 0;
}
