// The battle frame: stars, turned terrain, pickups, bullets, fighters and particles.
#include "view/game_draw.h"

#include <algorithm>

#include "core/data_objects.h"
#include "display/graphics.h"
#include "display/stars.h"
#include "view/draw_hud.h"
#include "world/camera.h"
#include "world/weapons.h"
#include "world/world.h"

namespace {

// Pictures are placed by their centres.
constexpr int FIGHTER_CENTRE = 8;
constexpr int PICKUP_CENTRE = 8;
constexpr int BULLET_CENTRE = 4;
// Health bar: health plus armour, out of BAR_FULL, in BAR_CELLS cells.
constexpr int BAR_FULL = 200;
constexpr int BAR_CELLS = 14;

BITMAP *picture(int object)
{
    return (BITMAP *)game_data[object].dat;
}

const actor &player(const world *w)
{
    return w->actors[0];
}

void beam_pixel(BITMAP *target, int x, int y, int colour)
{
    putpixel(target, x, y, colour);
}

}  // namespace

int beam_colour(int life, int framerate)
{
    // Below 2 ticks per second half the rate is 0; count it as 1.
    int half = framerate / 2;
    if (half < 1)
        half = 1;
    int c = life * 6 / half;
    if (c <= 1)
        c = 2;
    if (c > 5)
        c = 5;
    return c;
}

void draw_actor(const actor *a, BITMAP *target, const world *w)
{
    float sx = a->x, sy = a->y;
    world_to_screen(w->camera, w, sx, sy);
    pivot_sprite(target, picture(a->sprite_base + a->step_frame), (int)sx, (int)sy, FIGHTER_CENTRE,
                 FIGHTER_CENTRE, ftofix(a->angle - player(w).angle));

    int value = a->health + a->armour;
    if (value > BAR_FULL)
        value = BAR_FULL;
    int cells = value * BAR_CELLS / BAR_FULL;
    if (cells < 1)
        cells = 1;
    if (cells > BAR_CELLS)
        cells = BAR_CELLS;
    rect(target, (int)(sx - 8), (int)(sy + 12), (int)(sx + 8), (int)(sy + 15), 1);
    rectfill(target, (int)(sx - 7), (int)(sy + 13), (int)(sx + 7), (int)(sy + 14), 3);
    rectfill(target, (int)(sx - 7), (int)(sy + 13), (int)(sx - 7 + cells), (int)(sy + 14), 5);
}

void draw_bullet(const bullet *b, BITMAP *target, const world *w)
{
    float sx = b->x, sy = b->y;
    world_to_screen(w->camera, w, sx, sy);
    pivot_sprite(target, picture(b->sprite), (int)sx, (int)sy, BULLET_CENTRE, BULLET_CENTRE,
                 ftofix(b->angle - player(w).angle));
    if (!weapons[b->kind].beam)
        return;
    // The owner's record stays in the table after its death, so the beam still has a root.
    const actor &owner = w->actors[b->owner];
    float ox = owner.x, oy = owner.y;
    world_to_screen(w->camera, w, ox, oy);
    do_line(target, (int)ox, (int)oy, (int)sx, (int)sy, beam_colour(b->life, w->tick_rate),
            beam_pixel);
}

void draw_pickup(const pickup *p, BITMAP *target, const world *w)
{
    if (p->sprite < 0 || !p->present)
        return;
    float sx = p->x, sy = p->y;
    world_to_screen(w->camera, w, sx, sy);
    draw_sprite(target, picture(p->sprite), (int)(sx - PICKUP_CENTRE), (int)(sy - PICKUP_CENTRE));
}

void draw_world(BITMAP *target, const world *w)
{
    draw_background(target);
    if (w->map) {
        // The battlefield stays inside the view at the top left, whatever the target's size
        // (on 320x200 the head-up panel covers everything below the view anyway).
        int cx1, cy1, cx2, cy2;
        get_clip_rect(target, &cx1, &cy1, &cx2, &cy2);
        set_clip_rect(target, std::max(cx1, 0), std::max(cy1, 0), std::min(cx2, w->view_w - 1),
                      std::min(cy2, w->view_h - 1));
        pivot_sprite(target, w->map, w->view_w / 2, w->view_h / 2 + VIEW_POINT_DROP,
                     (int)w->camera[0], (int)w->camera[1], ftofix(-player(w).angle));
        for (int i = 0; i < w->pickup_count; i++)
            draw_pickup(&w->pickups[i], target, w);
        for (int i = 0; i < w->bullet_count; i++)
            draw_bullet(&w->bullets[i], target, w);
        for (int i = 0; i < w->actor_count; i++)
            if (w->actors[i].health > 0)
                draw_actor(&w->actors[i], target, w);
        for (int i = 0; i < w->effect_count; i++)
            draw_effect(&w->effects[i], target, w);
        set_clip_rect(target, cx1, cy1, cx2, cy2);
        draw_minimap(target, w);
    }
    draw_hud(target, w);
    if (w->game_over)
        draw_end_box(target, w);
}

void draw_game(BITMAP *target, const world *w)
{
    if (w)
        draw_world(target, w);
    else
        draw_background(target);
}
