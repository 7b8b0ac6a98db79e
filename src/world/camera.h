// The camera, the turned view around the player, and the proximity test.
#pragma once

#include "core/angles.h"
#include "world/world.h"

// The view point lies this far below the view's centre: the player sees more ahead.
constexpr int VIEW_POINT_DROP = 48;

void camera_follow(float *camera, const world *w);

// World to view coordinates: the world turns around the player so that the player faces
// up, and the camera's point lands on the view point. The player's part is worked out once;
// a drawer with many points keeps one transform for all of them.
struct view_transform {
    float px, py;
    double c, s;
    float camera_x, camera_y;
    int half_w, half_h;

    view_transform(const float *camera, const world *w)
    {
        const actor &player = w->actors[0];
        px = player.x;
        py = player.y;
        const int a = static_cast<int>(player.angle);
        c = cos_table[256 - a];
        s = sin_table[256 - a];
        camera_x = camera[0];
        camera_y = camera[1];
        half_w = w->view_w / 2;
        half_h = w->view_h / 2;
    }

    // Converts a world point into view coordinates in place.
    void apply(float &x, float &y) const
    {
        const double dx = static_cast<double>(x) - px;
        const double dy = static_cast<double>(y) - py;
        const float rx = static_cast<float>(px + c * dx - s * dy);
        const float ry = static_cast<float>(py + s * dx + c * dy);
        x = rx - camera_x + half_w;
        y = ry - camera_y + half_h + VIEW_POINT_DROP;
    }
};

// Converts one world point into view coordinates in place.
inline void world_to_screen(const float *camera, const world *w, float &x, float &y)
{
    view_transform(camera, w).apply(x, y);
}

// 1 when the squared distance is strictly below r2. Inline: the battle asks it for every pair
// of fighters and every pickup each tick, and a call per pair was a third of a tick.
inline int within(float x1, float y1, float x2, float y2, float r2)
{
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    return dx * dx + dy * dy < r2 ? 1 : 0;
}
