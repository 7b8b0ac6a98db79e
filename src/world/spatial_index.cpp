// Filing the fighters and pickups by cell, and keeping them filed while they move.
#include "world/spatial_index.h"

#include <cstring>

#include "world/world.h"

namespace {

void grid_clear(cell_grid &g, int map_w, int map_h, int count)
{
    g.cols = (map_w + (1 << INDEX_CELL_SHIFT) - 1) >> INDEX_CELL_SHIFT;
    g.rows = (map_h + (1 << INDEX_CELL_SHIFT) - 1) >> INDEX_CELL_SHIFT;
    if (g.cols > INDEX_MAX_CELLS)
        g.cols = INDEX_MAX_CELLS;
    if (g.rows > INDEX_MAX_CELLS)
        g.rows = INDEX_MAX_CELLS;
    if (g.cols < 1)
        g.cols = 1;
    if (g.rows < 1)
        g.rows = 1;
    g.count = count;
    g.off_area = false;
    std::memset(g.used, 0, sizeof g.used[0] * ((g.cols * g.rows + 63) >> 6));
}

// The head of the cell's list, a used cell from now on.
int16_t *grid_head(cell_grid &g, int cell)
{
    uint64_t &word = g.used[cell >> 6];
    const uint64_t bit = uint64_t{1} << (cell & 63);
    if (!(word & bit)) {
        word |= bit;
        g.head[cell] = -1;
    }
    return &g.head[cell];
}

inline int grid_cell(cell_grid &g, float x, float y)
{
    if (!(x >= 0.0f && x < static_cast<float>(g.cols << INDEX_CELL_SHIFT) && y >= 0.0f &&
          y < static_cast<float>(g.rows << INDEX_CELL_SHIFT)))
        g.off_area = true;
    return grid_slot(y, g.rows) * g.cols + grid_slot(x, g.cols);
}

// Files the entry at the front of its cell: built from the last entry down, every list
// comes out in ascending order.
void grid_push_front(cell_grid &g, int e, int cell)
{
    int16_t *head = grid_head(g, cell);
    g.cell[e] = static_cast<int16_t>(cell);
    g.next[e] = *head;
    *head = static_cast<int16_t>(e);
}

// Moves the entry to the cell of (x, y), or files it there, keeping that cell's list in
// ascending order.
void grid_refile(cell_grid &g, int e, float x, float y)
{
    const int to = grid_cell(g, x, y);
    const int from = g.cell[e];
    if (to == from)
        return;
    int16_t *link;
    if (from >= 0) {
        link = grid_head(g, from);
        while (*link != e)
            link = &g.next[*link];
        *link = g.next[e];
    }
    link = grid_head(g, to);
    while (*link >= 0 && *link < e)
        link = &g.next[*link];
    g.next[e] = *link;
    *link = static_cast<int16_t>(e);
    g.cell[e] = static_cast<int16_t>(to);
}

}  // namespace

bool spatial_index_build(spatial_index *index, const world *w)
{
    if (!w->map || w->actor_count > INDEX_MAX_ENTRIES || w->pickup_count > INDEX_MAX_ENTRIES)
        return false;
    cell_grid &a = index->actors;
    grid_clear(a, w->map->w, w->map->h, w->actor_count);
    for (int i = w->actor_count - 1; i >= 0; i--)
        grid_push_front(a, i, grid_cell(a, w->actors[i].x, w->actors[i].y));
    cell_grid &p = index->pickups;
    grid_clear(p, w->map->w, w->map->h, w->pickup_count);
    for (int i = w->pickup_count - 1; i >= 0; i--) {
        const pickup &slot = w->pickups[i];
        if (slot.present)
            grid_push_front(p, i, grid_cell(p, slot.x, slot.y));
        else
            p.cell[i] = -1;
    }
    return true;
}

void spatial_index_actor_moved(world *w, const actor *a)
{
    spatial_index *index = w->search_index;
    if (!index || a < w->actors || a >= w->actors + index->actors.count)
        return;
    grid_refile(index->actors, static_cast<int>(a - w->actors), a->x, a->y);
}

void spatial_index_pickup_moved(world *w, const pickup *p)
{
    spatial_index *index = w->search_index;
    if (!index || p < w->pickups || p >= w->pickups + index->pickups.count)
        return;
    grid_refile(index->pickups, static_cast<int>(p - w->pickups), p->x, p->y);
}
