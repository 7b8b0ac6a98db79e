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
    bool off_area;  // an entry was filed from outside the grid's area: grid_rings cannot answer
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

// Calls visit(entry) for every entry, ring by ring outwards from the cell of (x, y) (ring k:
// the cells k columns or rows away), and after each ring asks enough(bound), where every entry
// of the rings still to come lies more than `bound` px from (x, y) along one axis; stops when
// it says true or the grid ends. False, having visited nothing, when the point or an entry
// lies outside the grid's area: then the rings do not bound the distances.
template <class Visit, class Enough>
bool grid_rings(const cell_grid &g, float x, float y, Visit &&visit, Enough &&enough)
{
    const float width = static_cast<float>(g.cols << INDEX_CELL_SHIFT);
    const float height = static_cast<float>(g.rows << INDEX_CELL_SHIFT);
    if (g.off_area || !(x >= 0.0f && x < width && y >= 0.0f && y < height))
        return false;
    const int qc = static_cast<int>(x) >> INDEX_CELL_SHIFT;
    const int qr = static_cast<int>(y) >> INDEX_CELL_SHIFT;
    int last_ring = qc;
    if (g.cols - 1 - qc > last_ring)
        last_ring = g.cols - 1 - qc;
    if (qr > last_ring)
        last_ring = qr;
    if (g.rows - 1 - qr > last_ring)
        last_ring = g.rows - 1 - qr;
    const auto visit_cell = [&](int c, int r) {
        if (c < 0 || c >= g.cols || r < 0 || r >= g.rows)
            return;
        for (int e = grid_first(g, r * g.cols + c); e >= 0; e = g.next[e])
            visit(e);
    };
    for (int k = 0; k <= last_ring; k++) {
        for (int c = qc - k; c <= qc + k; c++) {
            visit_cell(c, qr - k);
            if (k > 0)
                visit_cell(c, qr + k);
        }
        for (int r = qr - k + 1; r <= qr + k - 1; r++) {
            visit_cell(qc - k, r);
            visit_cell(qc + k, r);
        }
        if (k < last_ring && enough(k << INDEX_CELL_SHIFT))
            break;
    }
    return true;
}
