// Particles drawn straight into the rows land exactly where world_to_screen and putpixel put
// them: every turn of the view, clipping, dead particles, points far off the view.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "battle/effect.h"
#include "view/game_draw.h"
#include "world/camera.h"
#include "test_world.h"

namespace {

// The plain rule the frame follows, one particle at a time.
void reference_draw(const effect &e, BITMAP *target, const world *w)
{
    for (int i = 0; i < e.count; i++) {
        const particle &p = e.particles[i];
        if (p.life <= 0)
            continue;
        float x = p.x, y = p.y;
        world_to_screen(w->camera, w, x, y);
        putpixel(target, (int)x, (int)y, p.colour);
    }
}

TEST(ParticleDraw, SamePixelsAsPutpixelOfTheViewTransform)
{
    test_world::small_world s(1, 2048);
    const float angles[] = {0.0f, 0.5f, 17.25f, 64.0f, 128.9f, 200.0f, 255.99f};
    const float positions[][2] = {{1024.0f, 1024.0f}, {100.3f, 1900.7f}, {3.0f, 5.0f}};
    struct clip {
        int x1, y1, x2, y2;
    };
    const clip clips[] = {{0, 0, 319, 199}, {30, 20, 250, 150}};

    // Particles from a fixed sequence: fractions and whole pixels, far off the view, some dead;
    // an odd count, so that the last one has no partner.
    effect e{};
    e.count = 20001;
    e.particles = static_cast<particle *>(malloc(sizeof(particle) * e.count));
    uint32_t r = 12345;
    auto next = [&r]() { return r = r * 1103515245u + 12345u, (r >> 8) & 0xFFFF; };
    int differing = 0, drawn = 0;
    for (const auto &pos : positions)
        for (float angle : angles) {
            actor &pl = s.place(0, pos[0], pos[1], angle);
            for (int i = 0; i < e.count; i++) {
                particle &p = e.particles[i];
                p.x = pl.x + (static_cast<float>(next()) - 32768.0f) /
                                 160.0f;  // about +-200 px, some off the view
                p.y = pl.y + (static_cast<float>(next()) - 32768.0f) / 160.0f;
                if (i % 2) {  // whole pixels, as bursts start: rounding decides the pixel
                    p.x = static_cast<float>(static_cast<int>(p.x));
                    p.y = static_cast<float>(static_cast<int>(p.y));
                }
                p.life = static_cast<int>(next() % 10) - 2;
                p.colour = 1 + static_cast<int>(next() % 5);
            }
            for (const clip &c : clips)
                for (int size : {320, 640}) {
                    BITMAP *fast = create_bitmap_ex(8, size, size * 5 / 8);
                    BITMAP *plain = create_bitmap_ex(8, size, size * 5 / 8);
                    clear_to_color(fast, 0);
                    clear_to_color(plain, 0);
                    set_clip_rect(fast, c.x1, c.y1, c.x2, c.y2);
                    set_clip_rect(plain, c.x1, c.y1, c.x2, c.y2);
                    draw_effect(&e, fast, &s.w);
                    reference_draw(e, plain, &s.w);
                    for (int y = 0; y < plain->h; y++) {
                        differing += std::memcmp(fast->line[y], plain->line[y], plain->w) != 0;
                        for (int x = 0; x < plain->w; x++)
                            drawn += plain->line[y][x] != 0;
                    }
                    destroy_bitmap(fast);
                    destroy_bitmap(plain);
                }
        }
    free(e.particles);
    EXPECT_EQ(differing, 0) << "rows that differ";
    EXPECT_GT(drawn, 1000);
}

}  // namespace
