// Terrain generation and free-spot placement.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/battle_rng.h"
#include "world/free_spot.h"
#include "world/noise.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

// Checks generated maps and the search for free standing spots against independently written
// expectations. The suite generates one map per seed up front, and later tests read those stored
// results: one compares a map pixel by pixel with a plain reimplementation, others check the order
// of random draws and structural rules. The reference code uses srand and rand, so these
// comparisons hold only while the battle generator yields the same sequence for the same seed.
// Placement tests then run on a generated map and on tiny hand-drawn ones. Map values are 0 for
// rock, 1 for edge and 2 for floor, with 3 a temporary mark inside the reference.
constexpr int N = MAP_SIZE;

struct generated {
    unsigned seed;
    world w;
    // Tests must read this copy, because the generator that w.noise points to is freed during
    // suite setup.
    noise_generator noise;  // copy of the world's noise as generation left it
    int next_rand;          // the draw that followed generation
};

// One generation per seed, shared by every test of the suite.
class Terrain : public ::testing::Test {
protected:
    static std::vector<generated *> maps;

    static void SetUpTestSuite()
    {
        for (unsigned seed : {1u, 2024u, 77777u}) {
            generated *g = new generated{};
            g->seed = seed;
            battle_rng_seed(&g->w.rng, seed);
            generate_terrain(&g->w, nullptr, nullptr);
            // Must directly follow generation: one more or one fewer draw inside generate_terrain
            // shifts this value, which is how a wrong draw count shows up.
            g->next_rand = battle_rng_next(&g->w.rng);
            if (g->w.noise)
                g->noise = *g->w.noise;
            noise_free(g->w.noise);
            maps.push_back(g);
        }
    }

    static void TearDownTestSuite()
    {
        for (generated *g : maps) {
            destroy_bitmap(g->w.map);
            destroy_bitmap(g->w.minimap);
            delete g;
        }
        // Emptying the list matters when the suite is run again in one process, since setup
        // appends to it and tests index it from the start.
        maps.clear();
    }
};

std::vector<generated *> Terrain::maps;

// The whole generation redone from the rules: plain loops, an explicit 4-connected fill.
// Library drawing (circles, the minimap scaling) is used as the rules name it.
BITMAP *reference_terrain(unsigned seed, BITMAP **minimap_out)
{
    srand(seed);
    // Declarators are evaluated left to right, so the draw order is fixed; rand calls placed
    // directly among the arguments below would have no guaranteed order.
    int r1 = rand(), r2 = rand(), r3 = rand(), r4 = rand();
    noise_generator *noise =
        noise_create(0.05f, static_cast<float>(0.15 + 0.002 * (r4 % 100)),
                     static_cast<float>(0.65 + 0.002 * (r3 % 100)), 255.0f, 2,
                     static_cast<float>(r2 % 16384), static_cast<float>(r1 % 16384), 0.0f);
    std::vector<unsigned char> height(512 * 512);
    for (int y = 0; y < 512; y++)
        for (int x = 0; x < 512; x++) {
            double v = noise_sample(noise, static_cast<float>(x), static_cast<float>(y));
            // The fraction and the sign are dropped before inverting, and the mask wraps instead
            // of clamping: -10.7 gives 10 and then 245, while 300 gives -45, stored as 211.
            int t = static_cast<int>(std::fabs(std::trunc(v)));
            height[y * 512 + x] = static_cast<unsigned char>((255 - t) & 0xFF);
        }
    noise_free(noise);

    BITMAP *m = create_bitmap_ex(8, N, N);
    // Each noise sample becomes a 4 by 4 block, so pixel (7, 9) takes sample (1, 2).
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++)
            m->line[y][x] = height[(y / 4) * 512 + x / 4];
    // The 3 by 3 average is written in place, so the pixels above and to the left are already
    // smoothed when they are read. Row order is therefore part of the result; averaging from an
    // untouched copy would give a different map.
    for (int y = 1; y < N - 1; y++)
        for (int x = 1; x < N - 1; x++) {
            int s = 0;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                    s += m->line[y + dy][x + dx];
            m->line[y][x] = static_cast<unsigned char>(s / 9);
        }
    // Cuts the smoothed heights in two: 225 and up become 3, open ground not yet known to be
    // reachable, and 224 and below become rock.
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++)
            m->line[y][x] = m->line[y][x] > 224 ? 3 : 0;
    // Eight clearings take three draws each, in the order x, y, radius. With the four noise draws
    // that makes 28 in total. Radii run from 80 to 143.
    for (int i = 0; i < 8; i++) {
        int cx = rand() % 2048;
        int cy = rand() % 2048;
        int r = rand() % 64 + 80;
        circlefill(m, cx, cy, r, 3);
    }
    // Opens a band 65 pixels wide on each side (0 to 64 and 1983 to 2047). It also guarantees that
    // the fill below starts on open ground at (1, 1).
    for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++)
            if (x <= 64 || y <= 64 || x >= 1983 || y >= 1983)
                m->line[y][x] = 3;
    // Turns open ground connected to the band into floor. A pixel changes from 3 to 2 when it is
    // pushed, not when it is popped, so none enters the stack twice.
    std::vector<int> stack{1 * N + 1};
    m->line[1][1] = 2;
    while (!stack.empty()) {
        int p = stack.back();
        stack.pop_back();
        int x = p % N, y = p / N;
        const int nx[] = {x - 1, x + 1, x, x}, ny[] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; k++)
            if (nx[k] >= 0 && ny[k] >= 0 && nx[k] < N && ny[k] < N && m->line[ny[k]][nx[k]] == 3) {
                m->line[ny[k]][nx[k]] = 2;
                stack.push_back(ny[k] * N + nx[k]);
            }
    }
    // Open pockets that the fill did not reach go back to rock, which leaves only 0 and 2 on the
    // map.
    for (int y = 1; y < N - 1; y++)
        for (int x = 1; x < N - 1; x++)
            if (m->line[y][x] == 3)
                m->line[y][x] = 0;
    *minimap_out = create_bitmap_ex(8, 64, 64);
    // Has to come before the edges are drawn, so that the minimap holds only rock and floor and no
    // edge value.
    stretch_blit(m, *minimap_out, 0, 0, N, N, 0, 0, 64, 64);
    for (int i = 0; i < N; i++)
        m->line[0][i] = m->line[N - 1][i] = m->line[i][0] = m->line[i][N - 1] = 1;
    // Rock touching floor, diagonals included, becomes edge. Working in place is fine here because
    // the loop writes only 1 and looks only for 2, so earlier changes cannot affect later pixels.
    for (int y = 1; y < N - 1; y++)
        for (int x = 1; x < N - 1; x++) {
            if (m->line[y][x] != 0)
                continue;
            bool near_floor = false;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                    near_floor |= m->line[y + dy][x + dx] == 2;
            if (near_floor)
                m->line[y][x] = 1;
        }
    // The caller owns both this bitmap and the minimap and destroys them.
    return m;
}

// Loops over the size of the first bitmap, so the second must be at least as large. Both must be
// 8-bit, as pixels are read as single bytes.
int count_differences(BITMAP *a, BITMAP *b)
{
    int diff = 0;
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++)
            diff += a->line[y][x] != b->line[y][x];
    return diff;
}

}  // namespace

TEST_F(Terrain, MatchesTheRulesStepByStep)
{
    const generated &g = *maps[0];
    ASSERT_TRUE(g.w.map && g.w.minimap);
    BITMAP *ref_minimap = nullptr;
    BITMAP *ref = reference_terrain(g.seed, &ref_minimap);
    EXPECT_EQ(count_differences(g.w.map, ref), 0);
    EXPECT_EQ(count_differences(g.w.minimap, ref_minimap), 0);
    destroy_bitmap(ref);
    destroy_bitmap(ref_minimap);
}

TEST_F(Terrain, DrawsRandomNumbersInOrder)
{
    for (const generated *g : maps) {
        srand(g->seed);
        // Draws 0 to 27 belong to generation (4 + 8 * 3), so index 28 is the first one after it.
        int r[29];
        for (int &v : r)
            v = rand();
        // y offset, x offset, ratio, persistence; then three draws per clearing, nothing more.
        EXPECT_EQ(g->noise.offset_y, static_cast<float>(r[0] % 16384)) << g->seed;
        EXPECT_EQ(g->noise.offset_x, static_cast<float>(r[1] % 16384)) << g->seed;
        EXPECT_FLOAT_EQ(g->noise.ratio, static_cast<float>(0.65 + 0.002 * (r[2] % 100)));
        EXPECT_FLOAT_EQ(g->noise.amplitude[1], static_cast<float>(0.15 + 0.002 * (r[3] % 100)));
        EXPECT_EQ(g->noise.base_frequency, 0.05f);
        EXPECT_EQ(g->noise.scale, 255.0f);
        EXPECT_EQ(g->noise.octaves, 2);
        EXPECT_EQ(g->noise.bias, 0.0f);
        EXPECT_EQ(g->next_rand, r[28]) << g->seed;
    }
}

TEST_F(Terrain, MapInvariantsHoldOnEverySeed)
{
    for (const generated *g : maps) {
        SCOPED_TRACE(g->seed);
        BITMAP *m = g->w.map;
        ASSERT_TRUE(m && g->w.minimap);
        ASSERT_EQ(m->w, N);
        ASSERT_EQ(g->w.minimap->w, 64);
        ASSERT_EQ(bitmap_color_depth(m), 8);

        int bad_value = 0, ring_not_edge = 0, band_not_floor = 0, floor_next_to_rock = 0, floor = 0;
        for (int y = 0; y < N; y++)
            for (int x = 0; x < N; x++) {
                int v = m->line[y][x];
                bad_value += v > 2;
                bool ring = x == 0 || y == 0 || x == N - 1 || y == N - 1;
                // Leaving the ring here also keeps the neighbour loop below inside the bitmap.
                if (ring) {
                    ring_not_edge += v != 1;
                    continue;
                }
                bool band = x <= 64 || y <= 64 || x >= N - 65 || y >= N - 65;
                band_not_floor += band && v != 2;
                if (v != 2)
                    continue;
                // Kept as the total that the connectivity fill below has to match.
                floor++;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++)
                        floor_next_to_rock += m->line[y + dy][x + dx] == 0;
            }
        EXPECT_EQ(bad_value, 0);
        EXPECT_EQ(ring_not_edge, 0);
        EXPECT_EQ(band_not_floor, 0);
        EXPECT_EQ(floor_next_to_rock, 0);

        // Every floor pixel reaches the border band through 4-connected floor.
        std::vector<char> seen(N * N, 0);
        std::vector<int> stack{1 * N + 1};
        seen[1 * N + 1] = 1;
        int reached = 0;
        while (!stack.empty()) {
            int p = stack.back();
            stack.pop_back();
            reached++;
            // There is no bounds check: the fill relies on the outer ring not being floor, which
            // stops it before an index can leave the map.
            const int nb[] = {p - 1, p + 1, p - N, p + N};
            for (int q : nb)
                if (m->line[q / N][q % N] == 2 && !seen[q]) {
                    seen[q] = 1;
                    stack.push_back(q);
                }
        }
        EXPECT_EQ(reached, floor);
        // Corridors exist beyond the band: the interior is not all rock.
        EXPECT_GT(floor, 4 * 64 * 2046 + 100000);

        int minimap_bad = 0, minimap_floor = 0;
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++) {
                int v = g->w.minimap->line[y][x];
                minimap_bad += v != 0 && v != 2;
                minimap_floor += v == 2;
            }
        EXPECT_EQ(minimap_bad, 0);
        // The outermost ring of a 64 by 64 picture has 4 * 63 = 252 pixels, so the minimap must
        // show floor beyond that.
        EXPECT_GT(minimap_floor, 4 * 63);
    }
}

TEST_F(Terrain, SecondGenerationInOneRunDiffers)
{
    // One stream running on: two generations in a row differ.
    world a{}, b{};
    battle_rng_seed(&a.rng, 5);
    generate_terrain(&a, nullptr, nullptr);
    noise_free(a.noise);
    // Hands over the advanced generator state; reseeding with 5 would only repeat the first map.
    b.rng = a.rng;
    generate_terrain(&b, nullptr, nullptr);
    noise_free(b.noise);
    ASSERT_TRUE(a.map && b.map);
    EXPECT_GT(count_differences(a.map, b.map), 10000);
    destroy_bitmap(a.map);
    destroy_bitmap(a.minimap);
    destroy_bitmap(b.map);
    destroy_bitmap(b.minimap);
}

TEST_F(Terrain, FreeSpotsOnGeneratedMapKeepTheirDistance)
{
    generated &g = *maps[1];
    // A shallow copy: the actors and the generator can be changed freely, but the map bitmap is
    // still the suite's and must not be drawn on or destroyed here.
    world w = g.w;
    w.floor_value = 2;
    actor actors[6] = {};
    const float pos[][2] = {{300, 300}, {1024, 1024}, {1500, 400},
                            {30, 1900}, {800, 1700},  {1200, 100}};
    for (int i = 0; i < 6; i++) {
        actors[i].x = pos[i][0];
        actors[i].y = pos[i][1];
        actors[i].health = i == 5 ? 0 : 10 + i;  // the last one is dead
    }
    w.actors = actors;
    w.actor_count = 6;
    battle_rng_seed(&w.rng, 99);
    int near_dead = 0;
    for (int k = 0; k < 300; k++) {
        float x = -1, y = -1;
        // The distance limit is given squared: 16384 is 128 pixels.
        ASSERT_EQ(find_free_spot(&w, &x, &y, 16384), 1);
        ASSERT_EQ(x, std::floor(x));
        ASSERT_GE(std::min(x, y), 4.0f);
        // With a margin of 4, the last eligible coordinate is 2048 - 5 = 2043.
        ASSERT_LE(std::max(x, y), 2043.0f);
        ASSERT_EQ(w.map->line[static_cast<int>(y)][static_cast<int>(x)], 2);
        for (int i = 0; i < 5; i++) {
            float dx = x - actors[i].x, dy = y - actors[i].y;
            ASSERT_GE(dx * dx + dy * dy, 16384.0f) << "actor " << i;
        }
        float dx = x - actors[5].x, dy = y - actors[5].y;
        near_dead += dx * dx + dy * dy < 16384.0f;
    }
    EXPECT_GT(near_dead, 0);  // the dead actor does not keep spots away
}

namespace {

// A small map for placement: rock everywhere, floor where the test asks.
struct small_world {
    // Points into its own actors array and owns the map, so it should be used in place and not
    // copied. The actors start with health 0 and so block nothing until a test gives them health.
    world w{};
    actor actors[3] = {};

    small_world(int width, int height)
    {
        w.map = create_bitmap_ex(8, width, height);
        clear_to_color(w.map, 0);
        w.floor_value = 2;
        w.actors = actors;
        w.actor_count = 3;
    }
    ~small_world() { destroy_bitmap(w.map); }
    void floor(int x1, int y1, int x2, int y2) { rectfill(w.map, x1, y1, x2, y2, 2); }
};

}  // namespace

TEST(FreeSpot, DrawsXThenYInsideTheMargin)
{
    // Non-square map with floor everywhere: the first attempt succeeds.
    small_world s(40, 24);
    s.floor(0, 0, 39, 23);
    for (unsigned seed : {3u, 4u, 5u}) {
        srand(seed);
        // The range is the size less a margin of 4 on both sides: 40 - 8 = 32 columns and 24 - 8 =
        // 16 rows. Unequal sides expose swapped axes.
        int rx = rand() % 32 + 4;
        int ry = rand() % 16 + 4;
        battle_rng_seed(&s.w.rng, seed);
        float x = 0, y = 0;
        ASSERT_EQ(find_free_spot(&s.w, &x, &y, 0), 1);
        EXPECT_EQ(x, static_cast<float>(rx));
        EXPECT_EQ(y, static_cast<float>(ry));
    }
}

TEST(FreeSpot, OnlyFloorAwayFromTheBorder)
{
    // Floor in the 4-pixel margin (never eligible) and one small interior block.
    small_world s(32, 32);
    s.floor(0, 0, 31, 3);
    s.floor(0, 28, 31, 31);
    s.floor(0, 0, 3, 31);
    s.floor(28, 0, 31, 31);
    // These 16 pixels are the only eligible ones among 24 * 24 = 576 inside the margin, so a
    // single random pick hits them about once in 36.
    s.floor(10, 20, 13, 23);
    battle_rng_seed(&s.w.rng, 11);
    for (int k = 0; k < 50; k++) {
        float x = 0, y = 0;
        ASSERT_EQ(find_free_spot(&s.w, &x, &y, 0), 1);
        EXPECT_TRUE(x >= 10 && x <= 13 && y >= 20 && y <= 23) << x << ", " << y;
    }
}

TEST(FreeSpot, LivingActorsBlockDeadOnesDoNot)
{
    struct {
        int health;
        int found;
    } cases[] = {{1, 0}, {50, 0}, {0, 1}, {-5, 1}};
    for (const auto &c : cases) {
        small_world s(32, 32);
        // The block's corners are at squared distance 2 from the actor at its centre, far below
        // the limit of 2304 (48 squared), so one living actor rules out the whole block.
        s.floor(10, 10, 12, 12);
        s.actors[1].x = 11;
        s.actors[1].y = 11;
        s.actors[1].health = c.health;
        float x = -7, y = -9;
        battle_rng_seed(&s.w.rng, 1);
        EXPECT_EQ(find_free_spot(&s.w, &x, &y, 2304), c.found) << "health " << c.health;
        if (!c.found) {
            EXPECT_EQ(x, -7.0f);  // a failed search leaves the outputs alone
            EXPECT_EQ(y, -9.0f);
        }
    }
}

TEST(FreeSpot, FallbackIsDeterministicFloor)
{
    small_world s(32, 32);
    s.floor(4, 4, 27, 6);
    s.floor(0, 10, 31, 10);  // floor in the margin columns must be skipped
    s.actors[0].x = 4;
    s.actors[0].y = 5;
    s.actors[0].health = 10;
    float x = 0, y = 0;
    // Far enough from the living actor: first floor pixel in row order.
    ASSERT_EQ(find_fallback_spot(&s.w, &x, &y, 100), 1);
    // On row 4 the actor is one row away: x = 13 gives 81 + 1 = 82, too near, and x = 14 gives 100
    // + 1 = 101, the first to reach 100.
    EXPECT_EQ(x, 14.0f);
    EXPECT_EQ(y, 4.0f);
    // Nothing far enough: the floor pixel farthest from living actors, first one on ties.
    ASSERT_EQ(find_fallback_spot(&s.w, &x, &y, 1000000), 1);
    // (27, 10) is at 23² + 5² = 554, ahead of 530 for (27, 4). Column 31 of that row would be
    // farther still but lies in the margin.
    EXPECT_EQ(x, 27.0f);
    EXPECT_EQ(y, 10.0f);

    // With no floor at all the search reports 0 and leaves the output untouched.
    small_world rock(32, 32);
    x = y = -1;
    EXPECT_EQ(find_fallback_spot(&rock.w, &x, &y, 0), 0);
    EXPECT_EQ(x, -1.0f);
}
