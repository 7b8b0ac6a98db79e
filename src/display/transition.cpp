// Split-and-push transition: the old picture parts at the centre line as the new one grows out.
#include "display/transition.h"

#include "core/settings.h"

namespace {

constexpr int PICTURE_W = 320;
constexpr int PICTURE_H = 200;

float tick_seconds()
{
    return 1.0f / static_cast<float>(settings.logic_framerate);
}

// A still picture of the state, or of colour 0 for none; null when memory ran out.
BITMAP *take_picture(state *s)
{
    BITMAP *picture = create_bitmap_ex(8, PICTURE_W, PICTURE_H);  // drawn in palette indices
    if (!picture)
        return nullptr;
    if (s)
        s->draw(picture);
    else
        clear_to_color(picture, 0);
    return picture;
}

}  // namespace

transition *transition_create(state *from, state *to, float duration)
{
    transition *t = transition_leave(from, duration);
    transition_enter(t, to);
    return t;
}

transition *transition_leave(state *from, float duration)
{
    transition *t = new transition;
    t->from = from;
    t->to = nullptr;
    t->duration = duration;
    t->elapsed = 0.0f;
    t->from_picture = take_picture(from);
    t->to_picture = nullptr;
    return t;
}

void transition_enter(transition *t, state *to)
{
    if (t->to_picture)
        destroy_bitmap(t->to_picture);
    t->to = to;
    t->to_picture = take_picture(to);
}

int transition_update(transition *t)
{
    t->elapsed += tick_seconds();
    return t->elapsed < t->duration ? 1 : 0;
}

void transition_draw(BITMAP *target, transition *t)
{
    const int w = target->w;
    const int h_target = target->h;
    // One tick ahead of the time already run, so the last stage shows the new picture whole.
    const int opening =
        static_cast<int>((t->elapsed + tick_seconds()) * static_cast<float>(w) / t->duration);
    const int h = opening / 2;
    const int half = w / 2;

    // The lead can carry the opening past the target's width: the new picture then stands
    // whole instead of its halves sliding on past the centre (and an odd width has no gap).
    if (h >= half) {
        if (t->to_picture)
            blit(t->to_picture, target, 0, 0, 0, 0, w, h_target);
        return;
    }

    // A missing picture (out of memory) leaves its pieces undrawn.
    if (t->from_picture) {
        blit(t->from_picture, target, h, 0, 0, 0, half - h, h_target);
        blit(t->from_picture, target, half, 0, half + h, 0, half - h, h_target);
    }
    if (t->to_picture) {
        blit(t->to_picture, target, 0, 0, half - h, 0, h, h_target);
        blit(t->to_picture, target, w - h, 0, half, 0, h, h_target);
    }
}

void transition_destroy(transition *t)
{
    if (!t)
        return;
    if (t->from_picture)
        destroy_bitmap(t->from_picture);
    if (t->to_picture)
        destroy_bitmap(t->to_picture);
    delete t;
}
