// Star background: four layers made from the star pattern, each drifting its own way.
#include "display/stars.h"

#include <cstdlib>

#include "core/data_objects.h"
#include "display/graphics.h"

star_layer star_layers[STAR_LAYER_COUNT];

namespace {

constexpr int STAR_VALUE = 4;  // pattern pixels that mark a star

float random_speed()
{
    return static_cast<float>(std::rand() % 800 + 200) * 0.0006f;
}

// Brings an offset into (-size, 0] by whole multiples of size.
int tile_start(float offset, int size)
{
    int start = static_cast<int>(offset) % size;
    if (start > 0)
        start -= size;
    return start;
}

} // namespace

void release_star_layers()
{
    for (star_layer &layer : star_layers) {
        if (layer.picture)
            destroy_bitmap(layer.picture);
        layer.picture = nullptr;
    }
}

void build_star_layers()
{
    release_star_layers();
    BITMAP *pattern = nullptr;
    if (game_data)
        pattern = static_cast<BITMAP *>(game_data[OBJ_STAR_PATTERN].dat);

    for (int k = 0; k < STAR_LAYER_COUNT; k++) {
        star_layer &layer = star_layers[k];
        layer.x = static_cast<float>(std::rand() % 320);
        layer.y = static_cast<float>(std::rand() % 200);
        layer.vx = random_speed();
        layer.vy = random_speed();
        if (std::rand() % 2)
            layer.vx = -layer.vx;
        if (std::rand() % 2)
            layer.vy = -layer.vy;
        if (pattern) {
            layer.picture = create_bitmap_ex(bitmap_color_depth(pattern), pattern->w, pattern->h);
            if (layer.picture)
                clear_to_color(layer.picture, 0);
        }
    }
    if (!pattern)
        return;

    for (int y = 0; y < pattern->h; y++)
        for (int x = 0; x < pattern->w; x++)
            if (getpixel(pattern, x, y) == STAR_VALUE)
                for (int k = 0; k < STAR_LAYER_COUNT; k++)
                    if (star_layers[k].picture)
                        putpixel(star_layers[k].picture, x, y, k + 1);
}

void step_star_layers()
{
    for (star_layer &layer : star_layers) {
        layer.x += layer.vx;
        layer.y += layer.vy;
    }
}

void draw_background(BITMAP *target)
{
    clear_to_color(target, 0);
    for (int k = STAR_LAYER_COUNT - 1; k >= 0; k--) {
        BITMAP *picture = star_layers[k].picture;
        if (!picture)
            continue;
        const int w = picture->w;
        const int h = picture->h;
        const int x0 = tile_start(star_layers[k].x, w);
        const int y0 = tile_start(star_layers[k].y, h);
        for (int y = y0; y < target->h; y += h)
            for (int x = x0; x < target->w; x += w)
                masked_blit(picture, target, 0, 0, x, y, w, h);
    }
}
