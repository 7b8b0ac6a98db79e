// Battlefield generation against its parts: the noise pass and a plain pass over the map's bytes.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/battle_rng.h"
#include "world/noise.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

void BM_generate_terrain(benchmark::State &state)
{
    battle_rng stream;
    battle_rng_seed(&stream, 1);
    for (auto _ : state) {
        world w{};
        w.rng = stream;  // one stream running on, each map a new one
        generate_terrain(&w, nullptr, nullptr);
        stream = w.rng;
        benchmark::DoNotOptimize(w.map);
        state.PauseTiming();
        destroy_bitmap(w.map);
        destroy_bitmap(w.minimap);
        noise_free(w.noise);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_generate_terrain)->Unit(benchmark::kMillisecond);

// The height-field pass alone: 512 x 512 samples of the terrain's kind of generator, row by
// row through the cached field as generation takes them, and point by point for comparison.
void BM_noise_pass(benchmark::State &state)
{
    noise_generator *g = noise_create(0.05f, 0.25f, 0.75f, 255.0f, 2, 1234.0f, 4321.0f, 0.0f);
    float row[512];
    for (auto _ : state) {
        noise_field *field = noise_field_create(g, 512, 512);
        float acc = 0;
        for (int y = 0; y < 512; y++) {
            noise_field_row(field, y, row);
            acc += row[y];
        }
        noise_field_free(field);
        benchmark::DoNotOptimize(acc);
    }
    noise_free(g);
    state.SetItemsProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(BM_noise_pass)->Unit(benchmark::kMillisecond);

void BM_noise_pass_per_sample(benchmark::State &state)
{
    noise_generator *g = noise_create(0.05f, 0.25f, 0.75f, 255.0f, 2, 1234.0f, 4321.0f, 0.0f);
    for (auto _ : state) {
        float acc = 0;
        for (int y = 0; y < 512; y++)
            for (int x = 0; x < 512; x++)
                acc += noise_sample(g, static_cast<float>(x), static_cast<float>(y));
        benchmark::DoNotOptimize(acc);
    }
    noise_free(g);
    state.SetItemsProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(BM_noise_pass_per_sample)->Unit(benchmark::kMillisecond);

// The memory floor: one read and one write of every byte of a 2048 x 2048 map.
void BM_map_byte_pass(benchmark::State &state)
{
    BITMAP *map = create_bitmap_ex(8, MAP_SIZE, MAP_SIZE);
    clear_to_color(map, 7);
    for (auto _ : state) {
        for (int y = 0; y < MAP_SIZE; y++) {
            unsigned char *row = map->line[y];
            for (int x = 0; x < MAP_SIZE; x++)
                row[x] = static_cast<unsigned char>(row[x] + 1);
        }
        benchmark::ClobberMemory();
    }
    destroy_bitmap(map);
    state.SetBytesProcessed(state.iterations() * MAP_SIZE * MAP_SIZE);
}
BENCHMARK(BM_map_byte_pass)->Unit(benchmark::kMillisecond);

}  // namespace
