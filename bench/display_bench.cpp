// Driver 1 bringing the 320x200 buffer to the screen, and one frame of the main menu.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "display/graphics.h"
#include "display/update_drivers.h"
#include "menu/menu.h"
#include "menu/menu_screens.h"
#include "menu/ticker.h"

namespace {

// Without a display the screen is a memory bitmap of the mode's size and depth, and a
// driver record that only tells SCREEN_W and SCREEN_H; both are put back afterwards.
struct memory_screen {
    GFX_DRIVER fake{};
    GFX_DRIVER *saved_driver;
    BITMAP *saved_screen;

    memory_screen(int w, int h) : saved_driver(gfx_driver), saved_screen(screen)
    {
        fake.w = w;
        fake.h = h;
        gfx_driver = &fake;
        screen = create_bitmap_ex(8, w, h);
    }
    ~memory_screen()
    {
        destroy_bitmap(screen);
        screen = saved_screen;
        gfx_driver = saved_driver;
    }
};

void BM_driver1_show(benchmark::State &state)
{
    load_bench_data();
    set_color_depth(8);
    memory_screen s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    update_driver d{};
    double_buffer_driver(&d);
    if (d.create() != 0) {
        state.SkipWithError("driver 1 could not be created");
        return;
    }
    BITMAP *buffer = d.get_buffer();
    for (int y = 0; y < buffer->h; y++)
        for (int x = 0; x < buffer->w; x++)
            buffer->line[y][x] = static_cast<unsigned char>((x ^ y) % 6);
    // Every row changes each frame, as when the battlefield turns: nothing is left out.
    int frame = 0;
    for (auto _ : state) {
        frame++;
        for (int y = 0; y < buffer->h; y++)
            buffer->line[y][y % buffer->w] = static_cast<unsigned char>(frame % 6);
        d.show();
        benchmark::ClobberMemory();
    }
    d.destroy();
}

void BM_menu_frame(benchmark::State &state)
{
    load_bench_data();
    ticker_init();
    menu_init(main_menu_items);
    BITMAP *target = create_bitmap_ex(8, 320, 200);
    for (auto _ : state)
        menu_draw(target, main_menu_items);
    destroy_bitmap(target);
    ticker_release();
}

}  // namespace

BENCHMARK(BM_driver1_show)->Args({640, 480})->Args({1280, 960})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_menu_frame)->Unit(benchmark::kMicrosecond);
