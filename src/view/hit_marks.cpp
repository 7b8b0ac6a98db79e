// The flash over the player's picture and the mark on the edge of the view toward the shooter;
// the cross where the player's victim fell and the kill counter's lit frame.
#include "view/hit_marks.h"

#include <cmath>

#include "core/data_objects.h"
#include "view/draw_hud.h"
#include "world/camera.h"
#include "world/world.h"

namespace {

constexpr int FLASH_BLINK_TICKS = 5;  // the flash is on and off for this many ticks each
constexpr float EDGE_INSET = 7.0f;    // the mark's tip stays this far inside the view
constexpr float MARK_LENGTH = 9.0f;   // from the base to the tip
constexpr float MARK_HALF_WIDTH = 5.0f;
constexpr int HALF_PICTURE = 8;
constexpr int KILL_CROSS = 5;  // half the cross's arm, in pixels
// The head-up panel's kill counter: its slot's frame, as the panel draws it.
constexpr int COUNTER_LEFT = HUD_SCORE_SLOT_LEFT + HUD_SLOT_FRAME_LEFT;
constexpr int COUNTER_RIGHT = HUD_SCORE_SLOT_LEFT + HUD_SLOT_FRAME_RIGHT;

void draw_flash(BITMAP *target, const world *w, int vx, int vy)
{
    const actor &p = w->actors[0];
    if (p.health <= 0 || !game_data)
        return;
    BITMAP *picture = static_cast<BITMAP *>(game_data[p.sprite_base + p.step_frame].dat);
    // The player is always drawn upright at the view point: its outline in the lightest colour.
    draw_character_ex(target, picture, vx - HALF_PICTURE, vy - HALF_PICTURE, 5, -1);
}

// A triangle whose tip lies where the line from the view point toward the shooter leaves
// the view (less the inset), pointing outward.
void draw_mark(BITMAP *target, const world *w, const battle_figures &f, int vx, int vy)
{
    float sx = f.shooter_x, sy = f.shooter_y;
    world_to_screen(w->camera, w, sx, sy);
    const float dx = sx - vx, dy = sy - vy;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length < 1.0f)
        return;
    const float ux = dx / length, uy = dy / length;
    // The nearest edge the ray crosses.
    float t = 1e9f;
    if (ux > 0.0f)
        t = std::fmin(t, (w->view_w - 1 - EDGE_INSET - vx) / ux);
    if (ux < 0.0f)
        t = std::fmin(t, (EDGE_INSET - vx) / ux);
    if (uy > 0.0f)
        t = std::fmin(t, (w->view_h - 1 - EDGE_INSET - vy) / uy);
    if (uy < 0.0f)
        t = std::fmin(t, (EDGE_INSET - vy) / uy);
    const float tip_x = vx + ux * t, tip_y = vy + uy * t;
    const float base_x = tip_x - ux * MARK_LENGTH, base_y = tip_y - uy * MARK_LENGTH;
    const float px = -uy * MARK_HALF_WIDTH, py = ux * MARK_HALF_WIDTH;
    const int x1 = static_cast<int>(tip_x), y1 = static_cast<int>(tip_y);
    const int x2 = static_cast<int>(base_x + px), y2 = static_cast<int>(base_y + py);
    const int x3 = static_cast<int>(base_x - px), y3 = static_cast<int>(base_y - py);
    triangle(target, x1, y1, x2, y2, x3, y3, 5);
    line(target, x1, y1, x2, y2, 0);
    line(target, x2, y2, x3, y3, 0);
    line(target, x3, y3, x1, y1, 0);
}

// A cross with a dark outline where the victim fell, while that spot is in view; and the kill
// counter's frame in the lightest colour.
void draw_kill_mark(BITMAP *target, const world *w, const battle_figures &f)
{
    float x = f.kill_x, y = f.kill_y;
    world_to_screen(w->camera, w, x, y);
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    if (cx >= 0 && cy >= 0 && cx < w->view_w && cy < w->view_h) {
        set_clip_rect(target, 0, 0, w->view_w - 1, w->view_h - 1);
        for (int d = -1; d <= 1; d++) {
            line(target, cx - KILL_CROSS + d, cy - KILL_CROSS, cx + KILL_CROSS + d, cy + KILL_CROSS,
                 0);
            line(target, cx - KILL_CROSS + d, cy + KILL_CROSS, cx + KILL_CROSS + d, cy - KILL_CROSS,
                 0);
        }
        line(target, cx - KILL_CROSS, cy - KILL_CROSS, cx + KILL_CROSS, cy + KILL_CROSS, 5);
        line(target, cx - KILL_CROSS, cy + KILL_CROSS, cx + KILL_CROSS, cy - KILL_CROSS, 5);
        set_clip_rect(target, 0, 0, target->w - 1, target->h - 1);
    }
    if (target->h > w->view_h + 2)
        rect(target, COUNTER_LEFT, w->view_h + 1, COUNTER_RIGHT, target->h - 2, 5);
}

}  // namespace

void draw_hit_marks(BITMAP *target, const world *w, int framerate)
{
    const battle_figures &f = w->figures;
    if (f.kills_seen > 0 && f.tick - 1 - f.last_kill_tick < KILL_MARK_SECONDS * framerate)
        draw_kill_mark(target, w, f);
    if (f.hits_taken == 0)
        return;
    const int age = f.tick - 1 - f.last_hit_tick;  // 0 in the tick of the hit
    const int vx = w->view_w / 2, vy = w->view_h / 2 + VIEW_POINT_DROP;
    if (age < HIT_FLASH_SECONDS * framerate && age / FLASH_BLINK_TICKS % 2 == 0)
        draw_flash(target, w, vx, vy);
    // The player's own blast has no shooter to point at.
    if (age < HIT_MARK_SECONDS * framerate && f.last_hit_owner != 0)
        draw_mark(target, w, f, vx, vy);
}
