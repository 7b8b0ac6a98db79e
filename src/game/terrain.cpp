// Battlefield generation: noise height field, blur, threshold, clearings, border ring,
// reachability fill, minimap and edges, with a progress bar on the screen.
#include "game/terrain.h"

#include <allegro.h>

#include <cstdlib>

#include "game/noise.h"
#include "game/world.h"

namespace {

constexpr int HEIGHT_SIZE = 512;
constexpr int MINIMAP_SIZE = 64;
constexpr int WALKABLE = 3;  // floor-to-be, only while generating
constexpr int CLEARINGS = 8;
constexpr int BORDER = 64;   // bands cover 0..64 and 1983..2047

// Row `y` of `rows` done: the bar along the top of the screen grows to the right.
void show_progress(int y, int rows)
{
    if (!screen)
        return;
    int w = SCREEN_W;
    rectfill(screen, y * w / rows, 0, y * w / rows + w / rows, 3, 5);
}

void end_progress()
{
    if (screen)
        clear_to_color(screen, 255);
}

void fill_height_field(BITMAP *height, const noise_generator *noise)
{
    noise_field *field = noise_field_create(noise, HEIGHT_SIZE, HEIGHT_SIZE);
    float values[HEIGHT_SIZE];
    for (int y = 0; y < HEIGHT_SIZE; y++) {
        if (field) {
            noise_field_row(field, y, values);
        } else {
            for (int x = 0; x < HEIGHT_SIZE; x++)
                values[x] = noise_sample(noise, static_cast<float>(x), static_cast<float>(y));
        }
        unsigned char *row = height->line[y];
        for (int x = 0; x < HEIGHT_SIZE; x++) {
            int t = std::abs(static_cast<int>(values[x]));
            row[x] = static_cast<unsigned char>(255 - t);
        }
        show_progress(y, HEIGHT_SIZE);
    }
    noise_field_free(field);
    end_progress();
}

// In place, left to right and top to bottom: the row above and the left neighbour already
// hold blurred values. Column sums slide along the row; the column just written is re-summed.
void blur(BITMAP *map)
{
    for (int y = 1; y < MAP_SIZE - 1; y++) {
        unsigned char *up = map->line[y - 1];
        unsigned char *row = map->line[y];
        unsigned char *down = map->line[y + 1];
        int left = up[0] + row[0] + down[0];
        int mid = up[1] + row[1] + down[1];
        for (int x = 1; x < MAP_SIZE - 1; x++) {
            int right = up[x + 1] + row[x + 1] + down[x + 1];
            row[x] = static_cast<unsigned char>((left + mid + right) / 9);
            left = up[x] + row[x] + down[x];
            mid = right;
        }
        show_progress(y, MAP_SIZE);
    }
    end_progress();
}

void threshold(BITMAP *map)
{
    for (int y = 0; y < MAP_SIZE; y++) {
        unsigned char *row = map->line[y];
        for (int x = 0; x < MAP_SIZE; x++)
            row[x] = row[x] > 224 ? WALKABLE : TERRAIN_SOLID;
        show_progress(y, MAP_SIZE);
    }
    end_progress();
}

void draw_clearings(BITMAP *map)
{
    for (int i = 0; i < CLEARINGS; i++) {
        int cx = rand() % MAP_SIZE;
        int cy = rand() % MAP_SIZE;
        int r = rand() % 64 + 80;
        circlefill(map, cx, cy, r, WALKABLE);
    }
}

void draw_border(BITMAP *map)
{
    const int last = MAP_SIZE - 1;
    const int far = MAP_SIZE - 1 - BORDER;
    rectfill(map, 0, 0, BORDER, last, WALKABLE);
    rectfill(map, 0, 0, last, BORDER, WALKABLE);
    rectfill(map, far, 0, last, last, WALKABLE);
    rectfill(map, 0, far, last, last, WALKABLE);
}

// Pockets the border fill could not reach become rock.
void clean_up(BITMAP *map)
{
    for (int y = 1; y < MAP_SIZE - 1; y++) {
        unsigned char *row = map->line[y];
        for (int x = 1; x < MAP_SIZE - 1; x++)
            if (row[x] == WALKABLE)
                row[x] = TERRAIN_SOLID;
        show_progress(y, MAP_SIZE);
    }
    end_progress();
}

// Rock touching floor, diagonals included, becomes edge. Only 2 spreads the edge, so the
// edges written earlier in the pass change nothing.
void mark_edges(BITMAP *map)
{
    for (int y = 1; y < MAP_SIZE - 1; y++) {
        const unsigned char *up = map->line[y - 1];
        unsigned char *row = map->line[y];
        const unsigned char *down = map->line[y + 1];
        for (int x = 1; x < MAP_SIZE - 1; x++) {
            if (row[x] != TERRAIN_SOLID)
                continue;
            if (up[x - 1] == TERRAIN_FLOOR || up[x] == TERRAIN_FLOOR || up[x + 1] == TERRAIN_FLOOR ||
                row[x - 1] == TERRAIN_FLOOR || row[x + 1] == TERRAIN_FLOOR ||
                down[x - 1] == TERRAIN_FLOOR || down[x] == TERRAIN_FLOOR ||
                down[x + 1] == TERRAIN_FLOOR)
                row[x] = TERRAIN_EDGE;
        }
        show_progress(y, MAP_SIZE);
    }
    end_progress();
}

void release_terrain(world *w, BITMAP *height)
{
    if (height)
        destroy_bitmap(height);
    if (w->map)
        destroy_bitmap(w->map);
    if (w->minimap)
        destroy_bitmap(w->minimap);
    w->map = nullptr;
    w->minimap = nullptr;
    noise_free(terrain_noise);
    terrain_noise = nullptr;
}

}  // namespace

void generate_terrain(world *w)
{
    int r1 = rand();
    int r2 = rand();
    int r3 = rand();
    int r4 = rand();
    terrain_noise = noise_create(0.05f, static_cast<float>(0.15 + 0.002 * (r4 % 100)),
                                 static_cast<float>(0.65 + 0.002 * (r3 % 100)), 255.0f, 2,
                                 static_cast<float>(r2 % 16384), static_cast<float>(r1 % 16384),
                                 0.0f);
    // Memory bitmaps of one byte per pixel whatever the screen depth: the passes below
    // address the rows directly.
    BITMAP *height = terrain_noise ? create_bitmap_ex(8, HEIGHT_SIZE, HEIGHT_SIZE) : nullptr;
    w->map = height ? create_bitmap_ex(8, MAP_SIZE, MAP_SIZE) : nullptr;
    w->minimap = w->map ? create_bitmap_ex(8, MINIMAP_SIZE, MINIMAP_SIZE) : nullptr;
    if (!w->minimap) {
        release_terrain(w, height);
        return;
    }

    fill_height_field(height, terrain_noise);
    stretch_blit(height, w->map, 0, 0, HEIGHT_SIZE, HEIGHT_SIZE, 0, 0, MAP_SIZE, MAP_SIZE);
    destroy_bitmap(height);

    blur(w->map);
    threshold(w->map);
    draw_clearings(w->map);
    draw_border(w->map);
    floodfill(w->map, 1, 1, TERRAIN_FLOOR);
    clean_up(w->map);
    stretch_blit(w->map, w->minimap, 0, 0, MAP_SIZE, MAP_SIZE, 0, 0, MINIMAP_SIZE, MINIMAP_SIZE);
    rect(w->map, 0, 0, MAP_SIZE - 1, MAP_SIZE - 1, TERRAIN_EDGE);
    mark_edges(w->map);
}
