// Battlefield generation: noise height field, blur, threshold, clearings, border ring,
// reachability fill, minimap and edges, reporting its progress row by row.
#include "world/terrain.h"

#include <allegro.h>

#include <cstdlib>
#include <cstring>

#include "core/battle_rng.h"
#include "world/noise.h"
#include "world/world.h"

namespace {

constexpr int HEIGHT_SIZE = 512;
constexpr int MINIMAP_SIZE = 64;
constexpr int WALKABLE = 3;  // floor-to-be, only while generating
constexpr int CLEARINGS = 8;
constexpr int BORDER_BAND = 64;  // bands cover 0..64 and 1983..2047

// The callback the passes report their rows to, when there is one.
struct progress_sink {
    terrain_progress_fn report;
    void *context;

    void row(int y, int rows) const
    {
        if (report)
            report(y, rows, context);
    }
    void end(int rows) const
    {
        if (report)
            report(rows, rows, context);
    }
};

void fill_height_field(BITMAP *height, const noise_generator *noise, const progress_sink &progress)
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
        progress.row(y, HEIGHT_SIZE);
    }
    noise_field_free(field);
    progress.end(HEIGHT_SIZE);
}

// The height field scaled up fourfold, each value filling a 4x4 block: what stretch_blit
// makes of an exact 4x enlargement, written a row at a time and copied down.
void enlarge_height_field(const BITMAP *height, BITMAP *map)
{
    constexpr int FACTOR = MAP_SIZE / HEIGHT_SIZE;
    static_assert(FACTOR * HEIGHT_SIZE == MAP_SIZE, "a whole enlargement");
    for (int y = 0; y < HEIGHT_SIZE; y++) {
        const unsigned char *source = height->line[y];
        unsigned char *first = map->line[y * FACTOR];
        for (int x = 0; x < MAP_SIZE; x++)
            first[x] = source[x / FACTOR];
        for (int k = 1; k < FACTOR; k++)
            std::memcpy(map->line[y * FACTOR + k], first, MAP_SIZE);
    }
}

// Column sums of a row triple over the whole width; fixed trip counts and unaliased
// pointers let the compiler run them in vector registers.
void column_sums(const unsigned char *__restrict up, const unsigned char *__restrict row,
                 const unsigned char *__restrict down, unsigned short *__restrict column,
                 unsigned short *__restrict sides)
{
    for (int x = 0; x < MAP_SIZE; x++) {
        sides[x] = static_cast<unsigned short>(up[x] + down[x]);
        column[x] = static_cast<unsigned short>(sides[x] + row[x]);
    }
}

// In place, left to right and top to bottom: the row above and the left neighbour already
// hold blurred values, so each pixel is (its left neighbour's new value + k[x]) / 9, where k
// gathers the other eight pixels of the 3x3 block. That chain of divisions is the slow part;
// since floor((floor(a / 9) + b) / 9) = floor((a + 9b) / 81) for non-negative integers, four
// pixels in a row all follow from the left one at once, which cuts the chain fourfold.
void blur(BITMAP *map, const progress_sink &progress)
{
    // k[x + 1] for pixel x + 1; the column sums carry two zeros past the right edge.
    unsigned short column[MAP_SIZE + 16] = {}, sides[MAP_SIZE + 16] = {};
    unsigned k[MAP_SIZE + 16] = {};
    for (int y = 1; y < MAP_SIZE - 1; y++) {
        unsigned char *row = map->line[y];
        column_sums(map->line[y - 1], row, map->line[y + 1], column, sides);
        for (int x = 0; x < MAP_SIZE; x++)
            k[x + 1] = sides[x] + column[x + 1] + column[x + 2];
        unsigned left = row[0];
        int x = 1;
        for (; x + 3 < MAP_SIZE - 1; x += 4) {
            const unsigned s0 = left + k[x];
            const unsigned s1 = s0 + 9 * k[x + 1];
            const unsigned s2 = s1 + 81 * k[x + 2];
            const unsigned s3 = s2 + 729 * k[x + 3];
            row[x] = static_cast<unsigned char>(s0 / 9);
            row[x + 1] = static_cast<unsigned char>(s1 / 81);
            row[x + 2] = static_cast<unsigned char>(s2 / 729);
            left = s3 / 6561;
            row[x + 3] = static_cast<unsigned char>(left);
        }
        for (; x < MAP_SIZE - 1; x++) {
            left = (left + k[x]) / 9;
            row[x] = static_cast<unsigned char>(left);
        }
        progress.row(y, MAP_SIZE);
    }
    progress.end(MAP_SIZE);
}

void threshold(BITMAP *map, const progress_sink &progress)
{
    for (int y = 0; y < MAP_SIZE; y++) {
        unsigned char *row = map->line[y];
        for (int x = 0; x < MAP_SIZE; x++)
            row[x] = row[x] > 224 ? WALKABLE : TERRAIN_SOLID;
        progress.row(y, MAP_SIZE);
    }
    progress.end(MAP_SIZE);
}

void draw_clearings(BITMAP *map, battle_rng *rng)
{
    for (int i = 0; i < CLEARINGS; i++) {
        int cx = battle_rng_next(rng) % MAP_SIZE;
        int cy = battle_rng_next(rng) % MAP_SIZE;
        int r = battle_rng_next(rng) % 64 + 80;
        circlefill(map, cx, cy, r, WALKABLE);
    }
}

void draw_border(BITMAP *map)
{
    const int last = MAP_SIZE - 1;
    const int far = MAP_SIZE - 1 - BORDER_BAND;
    rectfill(map, 0, 0, BORDER_BAND, last, WALKABLE);
    rectfill(map, 0, 0, last, BORDER_BAND, WALKABLE);
    rectfill(map, far, 0, last, last, WALKABLE);
    rectfill(map, 0, far, last, last, WALKABLE);
}

// Pockets the border fill could not reach become rock. The passes below run over whole rows
// (a fixed count the compiler vectorises) and put back the two border pixels they must not touch.
void clean_up(BITMAP *map, const progress_sink &progress)
{
    for (int y = 1; y < MAP_SIZE - 1; y++) {
        unsigned char *row = map->line[y];
        const unsigned char first = row[0], last = row[MAP_SIZE - 1];
        for (int x = 0; x < MAP_SIZE; x++)
            row[x] = row[x] == WALKABLE ? static_cast<unsigned char>(TERRAIN_SOLID) : row[x];
        row[0] = first;
        row[MAP_SIZE - 1] = last;
        progress.row(y, MAP_SIZE);
    }
    progress.end(MAP_SIZE);
}

// The floor in the 3x3 block around each pixel of a row: per column, then over three columns
// (the columns past both ends count as no floor).
void floor_near(const unsigned char *__restrict up, const unsigned char *__restrict row,
                const unsigned char *__restrict down, unsigned char *__restrict column,
                unsigned char *__restrict near)
{
    for (int x = 0; x < MAP_SIZE; x++)
        column[x + 1] =
            (up[x] == TERRAIN_FLOOR) | (row[x] == TERRAIN_FLOOR) | (down[x] == TERRAIN_FLOOR);
    for (int x = 0; x < MAP_SIZE; x++)
        near[x] = column[x] | column[x + 1] | column[x + 2];
}

void rock_to_edge(unsigned char *__restrict row, const unsigned char *__restrict near)
{
    for (int x = 0; x < MAP_SIZE; x++)
        row[x] = ((row[x] == TERRAIN_SOLID) & near[x]) ? static_cast<unsigned char>(TERRAIN_EDGE)
                                                       : row[x];
}

// Rock touching floor, diagonals included, becomes edge. Only 2 spreads the edge, so the
// edges written earlier in the pass change nothing, and the floor around a row can be
// gathered before the row is written.
void mark_edges(BITMAP *map, const progress_sink &progress)
{
    // column[0] and column[MAP_SIZE + 1] stay 0: nothing lies beyond the map's sides.
    unsigned char column[MAP_SIZE + 16] = {}, near[MAP_SIZE] = {};
    for (int y = 1; y < MAP_SIZE - 1; y++) {
        unsigned char *row = map->line[y];
        floor_near(map->line[y - 1], row, map->line[y + 1], column, near);
        const unsigned char first = row[0], last = row[MAP_SIZE - 1];
        rock_to_edge(row, near);
        row[0] = first;
        row[MAP_SIZE - 1] = last;
        progress.row(y, MAP_SIZE);
    }
    progress.end(MAP_SIZE);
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
    noise_free(w->noise);
    w->noise = nullptr;
}

}  // namespace

void generate_terrain(world *w, terrain_progress_fn report, void *context)
{
    const progress_sink progress{report, context};
    int r1 = battle_rng_next(&w->rng);
    int r2 = battle_rng_next(&w->rng);
    int r3 = battle_rng_next(&w->rng);
    int r4 = battle_rng_next(&w->rng);
    noise_free(w->noise);
    w->noise = noise_create(0.05f, static_cast<float>(0.15 + 0.002 * (r4 % 100)),
                            static_cast<float>(0.65 + 0.002 * (r3 % 100)), 255.0f, 2,
                            static_cast<float>(r2 % 16384), static_cast<float>(r1 % 16384), 0.0f);
    // Memory bitmaps of one byte per pixel whatever the screen depth: the passes below
    // address the rows directly.
    BITMAP *height = w->noise ? create_bitmap_ex(8, HEIGHT_SIZE, HEIGHT_SIZE) : nullptr;
    w->map = height ? create_bitmap_ex(8, MAP_SIZE, MAP_SIZE) : nullptr;
    w->minimap = w->map ? create_bitmap_ex(8, MINIMAP_SIZE, MINIMAP_SIZE) : nullptr;
    if (!w->minimap) {
        release_terrain(w, height);
        return;
    }

    fill_height_field(height, w->noise, progress);
    enlarge_height_field(height, w->map);
    destroy_bitmap(height);

    blur(w->map, progress);
    threshold(w->map, progress);
    draw_clearings(w->map, &w->rng);
    draw_border(w->map);
    floodfill(w->map, 1, 1, TERRAIN_FLOOR);
    clean_up(w->map, progress);
    stretch_blit(w->map, w->minimap, 0, 0, MAP_SIZE, MAP_SIZE, 0, 0, MINIMAP_SIZE, MINIMAP_SIZE);
    rect(w->map, 0, 0, MAP_SIZE - 1, MAP_SIZE - 1, TERRAIN_EDGE);
    mark_edges(w->map, progress);
}
