// The fighters and the pickups filed by the 32-pixel cell of the map they stand in, so that a
// search near a point reads a few cells instead of a whole table. A tick builds it from the
// world as it starts and keeps it up to date through the tick (a fighter's step, a pickup's
// new place); between ticks the world holds none, and every search walks its table instead.
// Either way a search gives the same answer: the lowest index that passes the same test.
#pragma once

#include <cstdint>

struct world;
struct actor;
struct pickup;

constexpr int INDEX_CELL_SHIFT = 5;  // 32 px cells
// Cells per side: the whole of a 2048 px map. A larger map files its far rows and columns in
// the last cells, which makes them fuller but leaves every answer the same.
constexpr int INDEX_MAX_CELLS = 64;
constexpr int INDEX_MAX_ENTRIES = 512;  // a table longer than this is not indexed

// One table filed by cell. Each cell's list runs in ascending entry order.
struct cell_grid {
    int cols, rows;
    int count;
    // Which cells hold anything: a tick clears these bits, not the whole head table.
    uint64_t used[INDEX_MAX_CELLS * INDEX_MAX_CELLS / 64];
    int16_t head[INDEX_MAX_CELLS * INDEX_MAX_CELLS];  // first entry of a used cell, -1 at the end
    int16_t next[INDEX_MAX_ENTRIES];                  // following entry in the cell, -1 at the end
    int16_t cell[INDEX_MAX_ENTRIES];  // the cell each entry is filed in, -1 for none
};

struct spatial_index {
    cell_grid actors;  // every slot, living or dead: the searches test health themselves
    // The present slots: a slot that comes back during the tick is filed as it does. The
    // searches test presence themselves.
    cell_grid pickups;
};

// Files every actor and pickup of the world by its position. False when a table is too long
// to index (the searches then walk it).
bool spatial_index_build(spatial_index *index, const world *w);

// Called after the actor's position changed during a tick: files it by its new position.
// Nothing happens between ticks or for an actor outside the world's table.
void spatial_index_actor_moved(world *w, const actor *a);
// The same for a pickup given a new place.
void spatial_index_pickup_moved(world *w, const pickup *p);

// The first entry of the cell, or -1.
inline int grid_first(const cell_grid &g, int cell)
{
    return (g.used[cell >> 6] >> (cell & 63) & 1) ? g.head[cell] : -1;
}

// The column or row of a coordinate: clamped into the grid, and never decreasing as the
// coordinate grows, so every point within `reach` of (x, y) lies in the cells that
// grid_lowest reads.
inline int grid_slot(float v, int cells)
{
    if (!(v >= 0.0f))
        return 0;
    if (!(v < static_cast<float>(cells << INDEX_CELL_SHIFT)))
        return cells - 1;
    return static_cast<int>(v) >> INDEX_CELL_SHIFT;
}

// The lowest entry filed within `reach` px of (x, y) on both axes for which `test(entry)` is
// true, or -1. `test` must be false for every entry farther than `reach` on either axis: then
// the answer is the lowest entry of the whole table that passes it.
template <class Test>
int grid_lowest(const cell_grid &g, float x, float y, float reach, Test &&test)
{
    // Float rounding keeps order: an entry within reach of x lies between x - reach and
    // x + reach as rounded.
    const int c0 = grid_slot(x - reach, g.cols), c1 = grid_slot(x + reach, g.cols);
    const int r0 = grid_slot(y - reach, g.rows), r1 = grid_slot(y + reach, g.rows);
    int best = -1;
    for (int r = r0; r <= r1; r++) {
        for (int c = c0; c <= c1; c++) {
            for (int e = grid_first(g, r * g.cols + c); e >= 0 && (best < 0 || e < best);
                 e = g.next[e]) {
                if (test(e)) {
                    best = e;
                    break;  // the cell's later entries are higher
                }
            }
        }
    }
    return best;
}
