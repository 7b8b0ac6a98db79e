// Particles: every living particle of a burst is one pixel, turned with the view.
#include "view/game_draw.h"

// For _drawing_mode, which putpixel honours: the particles' direct byte writes are only
// taken in solid mode. Measured in the worst-case frame (every effect slot bursting),
// putpixel for every particle doubles the instructions of the whole frame, so the direct
// path stays and with it this internal header.
#include <allegro/internal/aintern.h>

#include "world/camera.h"
#include "world/world.h"

namespace {

// Bytes may be written straight into the rows: what putpixel does for an 8-bit memory
// bitmap in solid mode.
bool plain_8bit(const BITMAP *target)
{
    return is_memory_bitmap(const_cast<BITMAP *>(target)) &&
           bitmap_color_depth(const_cast<BITMAP *>(target)) == 8 &&
           _drawing_mode == DRAW_MODE_SOLID;
}

// putpixel into the rows of an 8-bit memory bitmap, with its clipping.
class row_writer {
public:
    // Pixels off the clipping rectangle go to the sink.
    row_writer(BITMAP *target, unsigned char *sink) : rows(target->line), sink(sink)
    {
        // With clipping off the bitmap's own bounds still hold.
        left = target->clip ? target->cl : 0;
        top = target->clip ? target->ct : 0;
        const int right = target->clip ? target->cr : target->w;
        const int bottom = target->clip ? target->cb : target->h;
        width = right > left ? right - left : 0;
        height = bottom > top ? bottom - top : 0;
    }

    void put(int x, int y, int colour)
    {
        // Without branches: particles scatter, so a branch per particle is often mispredicted.
        const bool inside =
            (static_cast<unsigned>(x - left) < width) & (static_cast<unsigned>(y - top) < height);
        unsigned char *pixel = inside ? rows[y] + x : sink;
        *pixel = static_cast<unsigned char>(colour);
    }

private:
    unsigned char *const *rows;
    int left, top;
    unsigned width, height;
    // Not a member: the byte writes could change this writer's own fields then, and every
    // field would be read again after each write.
    unsigned char *sink;
};

// Two particles side by side, one in each lane.
typedef double double_pair __attribute__((vector_size(16)));
typedef float float_pair __attribute__((vector_size(8)));
typedef int int_pair __attribute__((vector_size(8)));

}  // namespace

void draw_effect(const effect *e, BITMAP *target, const world *w)
{
    const view_transform view(w->camera, w);
    if (!plain_8bit(target)) {
        for (int i = 0; i < e->count; i++) {
            const particle &p = e->particles[i];
            if (p.life <= 0)
                continue;
            float sx = p.x, sy = p.y;
            view.apply(sx, sy);
            putpixel(target, (int)sx, (int)sy, p.colour);
        }
        return;
    }
    unsigned char sink;
    row_writer out(target, &sink);
    // Kept in locals: the byte writes may alias anything, *e and the view included.
    const particle *const particles = e->particles;
    const int count = e->count;
    const double px = view.px, py = view.py, c = view.c, s = view.s;
    const float camera_x = view.camera_x, camera_y = view.camera_y;
    const float half_w = static_cast<float>(view.half_w), half_h = static_cast<float>(view.half_h);
    int i = 0;
    // Two at a time, one in each lane: every lane does view_transform::apply's operations in
    // its order and precision (-ffp-contract=off), so each pixel lands where apply puts it.
    for (; i + 1 < count; i += 2) {
        const particle &a = particles[i], &b = particles[i + 1];
        const double_pair dx = double_pair{a.x, b.x} - px;
        const double_pair dy = double_pair{a.y, b.y} - py;
        const float_pair rx = __builtin_convertvector(px + c * dx - s * dy, float_pair);
        const float_pair ry = __builtin_convertvector(py + s * dx + c * dy, float_pair);
        const int_pair x = __builtin_convertvector(rx - camera_x + half_w, int_pair);
        const int_pair y =
            __builtin_convertvector(ry - camera_y + half_h + VIEW_POINT_DROP, int_pair);
        if (a.life > 0)
            out.put(x[0], y[0], a.colour);
        if (b.life > 0)
            out.put(x[1], y[1], b.colour);
    }
    for (; i < count; i++) {
        const particle &p = particles[i];
        if (p.life <= 0)
            continue;
        float sx = p.x, sy = p.y;
        view.apply(sx, sy);
        out.put((int)sx, (int)sy, p.colour);
    }
}
