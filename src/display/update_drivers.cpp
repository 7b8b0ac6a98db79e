// Update drivers: how a finished frame reaches the screen.
#include "display/update_drivers.h"

#include "shell/settings.h"

namespace {

constexpr int BUFFER_W = 320;
constexpr int BUFFER_H = 200;

// Driver 1: a 320x200 memory buffer scaled onto the screen.
BITMAP *double_buffer = nullptr;

void double_buffer_destroy()
{
    if (double_buffer)
        destroy_bitmap(double_buffer);
    double_buffer = nullptr;
}

int double_buffer_create()
{
    double_buffer_destroy();
    double_buffer = create_bitmap(BUFFER_W, BUFFER_H);
    if (!double_buffer)
        return ERROR_NO_MEMORY;
    clear_to_color(double_buffer, 255);
    return ERROR_NONE;
}

BITMAP *double_buffer_get() { return double_buffer; }

// Driver 2: two video pages shown in turn.
BITMAP *flip_pages[2] = {nullptr, nullptr};
BITMAP *flip_current = nullptr;

void page_flip_destroy()
{
    for (BITMAP *&page : flip_pages) {
        if (page)
            destroy_bitmap(page);
        page = nullptr;
    }
    flip_current = nullptr;
}

int page_flip_create()
{
    page_flip_destroy();
    flip_pages[0] = create_video_bitmap(SCREEN_W, SCREEN_H);
    flip_pages[1] = create_video_bitmap(SCREEN_W, SCREEN_H);
    if (!flip_pages[0] || !flip_pages[1]) {
        page_flip_destroy();
        return ERROR_NO_VRAM;
    }
    flip_current = flip_pages[0];
    return ERROR_NONE;
}

void page_flip_show()
{
    if (!flip_current)
        return;
    show_video_bitmap(flip_current);
    flip_current = flip_current == flip_pages[0] ? flip_pages[1] : flip_pages[0];
}

BITMAP *page_flip_get() { return flip_current; }

// Driver 3: three video pages requested in turn.
BITMAP *triple_pages[3] = {nullptr, nullptr, nullptr};
BITMAP *triple_current = nullptr;
int triple_index = 0;

void triple_buffer_destroy()
{
    for (BITMAP *&page : triple_pages) {
        if (page)
            destroy_bitmap(page);
        page = nullptr;
    }
    triple_current = nullptr;
    triple_index = 0;
}

int triple_buffer_create()
{
    triple_buffer_destroy();
    if (!(gfx_capabilities & GFX_CAN_TRIPLE_BUFFER))
        enable_triple_buffer();
    if (!(gfx_capabilities & GFX_CAN_TRIPLE_BUFFER))
        return ERROR_NO_TRIPLE_BUFFER;
    for (BITMAP *&page : triple_pages) {
        page = create_video_bitmap(SCREEN_W, SCREEN_H);
        if (!page) {
            triple_buffer_destroy();
            return ERROR_NO_VRAM;
        }
    }
    triple_current = triple_pages[0];
    triple_index = 0;
    return ERROR_NONE;
}

void triple_buffer_show()
{
    if (!triple_current)
        return;
    while (poll_scroll())
        ;
    request_video_bitmap(triple_current);
    triple_index = (triple_index + 1) % 3;
    triple_current = triple_pages[triple_index];
}

BITMAP *triple_buffer_get() { return triple_current; }

} // namespace

buffer_placement place_buffer(int screen_w, int screen_h, int buffer_w, int buffer_h)
{
    buffer_placement p;
    p.scale = screen_w / buffer_w;
    p.height = p.scale * buffer_h;
    p.top = (screen_h - p.height) / 2;
    return p;
}

namespace {

void double_buffer_show()
{
    if (!double_buffer || !screen)
        return;
    if (settings.vsync)
        vsync();
    const buffer_placement p = place_buffer(SCREEN_W, SCREEN_H, double_buffer->w, double_buffer->h);
    if (p.scale <= 1)
        blit(double_buffer, screen, 0, 0, 0, p.top, BUFFER_W, BUFFER_H);
    else
        stretch_blit(double_buffer, screen, 0, 0, BUFFER_W, BUFFER_H, 0, p.top, SCREEN_W, p.height);
}

} // namespace

void double_buffer_driver(update_driver *driver)
{
    driver->create = double_buffer_create;
    driver->destroy = double_buffer_destroy;
    driver->show = double_buffer_show;
    driver->get_buffer = double_buffer_get;
}

void page_flip_driver(update_driver *driver)
{
    driver->create = page_flip_create;
    driver->destroy = page_flip_destroy;
    driver->show = page_flip_show;
    driver->get_buffer = page_flip_get;
}

void triple_buffer_driver(update_driver *driver)
{
    driver->create = triple_buffer_create;
    driver->destroy = triple_buffer_destroy;
    driver->show = triple_buffer_show;
    driver->get_buffer = triple_buffer_get;
}
