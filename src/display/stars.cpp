// Star background: four layers made from the star pattern, each drifting its own way.
#include "display/stars.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/data_objects.h"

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

// The layer's stars: the pixels of its picture that are not 0, read afresh every frame (a
// picture may be drawn into at any time), skipping empty stretches eight pixels at a time.
struct star_point {
    int x, y, colour;
};

void collect_stars(BITMAP *picture, std::vector<star_point> &stars)
{
    stars.clear();
    const int w = picture->w;
    for (int y = 0; y < picture->h; y++) {
        const unsigned char *row = picture->line[y];
        int x = 0;
        for (; x + 8 <= w; x += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, row + x, sizeof eight);
            if (!eight)
                continue;
            for (int i = 0; i < 8; i++)
                if (row[x + i])
                    stars.push_back({x + i, y, row[x + i]});
        }
        for (; x < w; x++)
            if (row[x])
                stars.push_back({x, y, row[x]});
    }
}

// masked_blit of every tile, for an 8-bit memory picture on an 8-bit memory target: the
// stars are sparse, so writing only them gives the same pixels for a fraction of the work.
// Clipped as masked_blit clips. False when the bitmaps do not allow it.
bool draw_stars_directly(BITMAP *picture, BITMAP *target, int x0, int y0)
{
    if (bitmap_color_depth(picture) != 8 || bitmap_color_depth(target) != 8 ||
        !is_memory_bitmap(picture) || !is_memory_bitmap(target))
        return false;
    int left = 0, top = 0, right = target->w, bottom = target->h;
    if (target->clip) {
        left = std::max(left, target->cl);
        top = std::max(top, target->ct);
        right = std::min(right, target->cr);
        bottom = std::min(bottom, target->cb);
    }
    static std::vector<star_point> stars;
    collect_stars(picture, stars);
    for (int ty = y0; ty < target->h; ty += picture->h)
        for (const star_point &s : stars) {
            const int y = ty + s.y;
            if (y < top || y >= bottom)
                continue;
            unsigned char *row = target->line[y];
            for (int x = x0 + s.x; x < target->w; x += picture->w)
                if (x >= left && x < right)
                    row[x] = static_cast<unsigned char>(s.colour);
        }
    return true;
}

}  // namespace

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
        if (draw_stars_directly(picture, target, x0, y0))
            continue;
        for (int y = y0; y < target->h; y += h)
            for (int x = x0; x < target->w; x += w)
                masked_blit(picture, target, 0, 0, x, y, w, h);
    }
}
