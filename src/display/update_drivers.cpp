// Update drivers: how a finished frame reaches the screen.
#include "display/update_drivers.h"

#include <cstring>

#include "core/settings.h"
#include "display/picture_scaler.h"

namespace {

constexpr int BUFFER_W = 320;
constexpr int BUFFER_H = 200;

// The game draws with palette indices, so it always draws into 8-bit bitmaps; only a screen
// of another depth needs them converted (through the current palette) when they are shown.
// Without a screen (headless tests) the depth asked for last stands in for it.
int screen_depth()
{
    return screen ? bitmap_color_depth(screen) : get_color_depth();
}

// Driver 1: a 320x200 memory buffer scaled onto the screen.
BITMAP *double_buffer = nullptr;     // 8-bit, drawn into
BITMAP *double_converted = nullptr;  // screen depth, only when the screen is not 8-bit
picture_scaler double_scaler;        // the enlarged picture, only when the screen is enlarged to

// What driver 1 last put on an 8-bit screen, and with which palette: a frame then reaches the
// screen (and its conversion to the display's depth) only in the bands of rows that differ.
// Rows apart by fewer than BAND_GAP unchanged rows go in one band: each band is a put of its own.
constexpr int BAND_GAP = 4;
BITMAP *last_shown = nullptr;  // buffer-sized, 8-bit; null when every frame is put whole
volatile int last_shown_valid = 0;
PALETTE last_palette;

void forget_last_shown()
{
    last_shown_valid = 0;
}
END_OF_FUNCTION(forget_last_shown)

void double_buffer_destroy()
{
    if (double_buffer)
        destroy_bitmap(double_buffer);
    if (double_converted)
        destroy_bitmap(double_converted);
    if (last_shown) {
        remove_display_switch_callback(forget_last_shown);
        destroy_bitmap(last_shown);
    }
    double_buffer = nullptr;
    double_converted = nullptr;
    last_shown = nullptr;
    last_shown_valid = 0;
    picture_scaler_destroy(&double_scaler);
}

// The bands of rows that changed, put and remembered; the whole picture when nothing on
// the screen can be trusted.
void show_changed_rows(BITMAP *picture, picture_scaler *scaler)
{
    PALETTE palette;
    get_palette(palette);
    const int w = picture->w, h = picture->h;
    if (!last_shown_valid || std::memcmp(palette, last_palette, sizeof palette) != 0) {
        show_scaled_rows(picture, screen, SCREEN_W, SCREEN_H, scaler, 0, h);
        blit(picture, last_shown, 0, 0, 0, 0, w, h);
        std::memcpy(last_palette, palette, sizeof palette);
        last_shown_valid = 1;
        return;
    }
    int y = 0;
    while (y < h) {
        if (std::memcmp(picture->line[y], last_shown->line[y], w) == 0) {
            y++;
            continue;
        }
        int end = y + 1;
        for (int z = end; z < h && z < end + BAND_GAP; z++)
            if (std::memcmp(picture->line[z], last_shown->line[z], w) != 0)
                end = z + 1;
        show_scaled_rows(picture, screen, SCREEN_W, SCREEN_H, scaler, y, end);
        blit(picture, last_shown, 0, y, 0, y, w, end - y);
        y = end;
    }
}

// A screen enlarged to gets the picture in one blit of an enlarged copy: written line by
// line, the screen would reach the display (and be converted to its depth) line by line.
bool create_double_scaler(int depth)
{
    if (!screen)
        return true;
    const buffer_placement p = place_buffer(SCREEN_W, SCREEN_H, BUFFER_W, BUFFER_H);
    if (p.scale == 1 || p.top < 0)  // unscaled, or cut by the screen: drawn onto it directly
        return true;
    return picture_scaler_create(&double_scaler, BUFFER_W, BUFFER_H, SCREEN_W, p.height, depth);
}

int double_buffer_create()
{
    double_buffer_destroy();
    double_buffer = create_bitmap_ex(8, BUFFER_W, BUFFER_H);
    const int depth = screen_depth();
    if (double_buffer && depth != 8)
        double_converted = create_bitmap_ex(depth, BUFFER_W, BUFFER_H);
    if (!double_buffer || (depth != 8 && !double_converted) || !create_double_scaler(depth)) {
        double_buffer_destroy();
        return ERROR_NO_MEMORY;
    }
    clear_to_color(double_buffer, 255);
    // Rows are put apart on an 8-bit screen the picture reaches unstretched or through the
    // scaler; a screen that stretches it or converts it itself gets every frame whole.
    const buffer_placement p = place_buffer(SCREEN_W, SCREEN_H, BUFFER_W, BUFFER_H);
    if (screen && depth == 8 && (p.scale == 1 || double_scaler.scaled)) {
        last_shown = create_bitmap_ex(8, BUFFER_W, BUFFER_H);
        LOCK_VARIABLE(last_shown_valid);
        LOCK_FUNCTION(forget_last_shown);
        // A screen given back by another program may have lost what was put on it.
        if (last_shown)
            set_display_switch_callback(SWITCH_IN, forget_last_shown);
    }
    last_shown_valid = 0;
    return ERROR_NONE;
}

BITMAP *double_buffer_get()
{
    return double_buffer;
}

void double_buffer_show()
{
    if (!double_buffer || !screen)
        return;
    if (settings.vsync)
        vsync();
    picture_scaler *scaler = double_scaler.scaled ? &double_scaler : nullptr;
    if (last_shown)
        show_changed_rows(double_buffer, scaler);
    else
        show_scaled(double_buffer, double_converted, screen, SCREEN_W, SCREEN_H, scaler);
}

// Drivers 2 and 3 on a screen that is not 8-bit: one screen-sized 8-bit picture per video
// page, drawn into in the page's place and copied onto it when it is shown.
void destroy_pictures(BITMAP **pictures, int count)
{
    for (int i = 0; i < count; i++) {
        if (pictures[i])
            destroy_bitmap(pictures[i]);
        pictures[i] = nullptr;
    }
}

bool create_pictures(BITMAP **pictures, int count)
{
    if (screen_depth() == 8)
        return true;
    for (int i = 0; i < count; i++) {
        pictures[i] = create_bitmap_ex(8, SCREEN_W, SCREEN_H);
        if (!pictures[i])
            return false;
    }
    return true;
}

// What the game draws into: the page's 8-bit picture when it has one, else the page itself.
BITMAP *drawn_into(BITMAP *page, BITMAP *picture)
{
    return picture ? picture : page;
}

// Converts the finished picture onto its page before the page is shown.
void copy_picture_to_page(BITMAP *picture, BITMAP *page)
{
    if (picture)
        blit(picture, page, 0, 0, 0, 0, picture->w, picture->h);
}

// Driver 2: two video pages shown in turn.
BITMAP *flip_pages[2] = {nullptr, nullptr};
BITMAP *flip_pictures[2] = {nullptr, nullptr};
BITMAP *flip_current = nullptr;
int flip_index = 0;

void page_flip_destroy()
{
    destroy_pictures(flip_pages, 2);
    destroy_pictures(flip_pictures, 2);
    flip_current = nullptr;
    flip_index = 0;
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
    if (!create_pictures(flip_pictures, 2)) {
        page_flip_destroy();
        return ERROR_NO_MEMORY;
    }
    flip_index = 0;
    flip_current = flip_pages[0];
    return ERROR_NONE;
}

void page_flip_show()
{
    if (!flip_current)
        return;
    copy_picture_to_page(flip_pictures[flip_index], flip_current);
    show_video_bitmap(flip_current);
    flip_index = 1 - flip_index;
    flip_current = flip_pages[flip_index];
}

BITMAP *page_flip_get()
{
    return flip_current ? drawn_into(flip_current, flip_pictures[flip_index]) : nullptr;
}

// Driver 3: three video pages requested in turn.
BITMAP *triple_pages[3] = {nullptr, nullptr, nullptr};
BITMAP *triple_pictures[3] = {nullptr, nullptr, nullptr};
BITMAP *triple_current = nullptr;
int triple_index = 0;

void triple_buffer_destroy()
{
    destroy_pictures(triple_pages, 3);
    destroy_pictures(triple_pictures, 3);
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
    if (!create_pictures(triple_pictures, 3)) {
        triple_buffer_destroy();
        return ERROR_NO_MEMORY;
    }
    triple_current = triple_pages[0];
    triple_index = 0;
    return ERROR_NONE;
}

void triple_buffer_show()
{
    if (!triple_current)
        return;
    copy_picture_to_page(triple_pictures[triple_index], triple_current);
    while (poll_scroll())
        ;
    request_video_bitmap(triple_current);
    triple_index = (triple_index + 1) % 3;
    triple_current = triple_pages[triple_index];
}

BITMAP *triple_buffer_get()
{
    return triple_current ? drawn_into(triple_current, triple_pictures[triple_index]) : nullptr;
}

}  // namespace

buffer_placement place_buffer(int screen_w, int screen_h, int buffer_w, int buffer_h)
{
    buffer_placement p;
    // A screen narrower than the buffer still shows it unscaled.
    p.scale = screen_w >= buffer_w ? screen_w / buffer_w : 1;
    p.height = p.scale * buffer_h;
    p.top = (screen_h - p.height) / 2;
    return p;
}

void show_scaled(BITMAP *picture, BITMAP *converted, BITMAP *target, int target_w, int target_h,
                 picture_scaler *scaler)
{
    const buffer_placement p = place_buffer(target_w, target_h, picture->w, picture->h);
    BITMAP *source = picture;
    if (converted) {
        blit(picture, converted, 0, 0, 0, 0, picture->w, picture->h);
        source = converted;
    }
    if (p.scale == 1) {
        blit(source, target, 0, 0, 0, p.top, picture->w, picture->h);
    } else if (scaler) {
        picture_scaler_run(scaler, source);
        blit(scaler->scaled, target, 0, 0, 0, p.top, target_w, p.height);
    } else {
        stretch_blit(source, target, 0, 0, picture->w, picture->h, 0, p.top, target_w, p.height);
    }
}

void show_scaled_rows(BITMAP *picture, BITMAP *target, int target_w, int target_h,
                      picture_scaler *scaler, int first, int last)
{
    const buffer_placement p = place_buffer(target_w, target_h, picture->w, picture->h);
    if (!scaler) {
        blit(picture, target, 0, first, 0, p.top + first, picture->w, last - first);
        return;
    }
    // The enlarged rows that come from source rows first..last-1: row_of never decreases.
    const int h = scaler->scaled->h;
    int from = 0;
    while (from < h && scaler->row_of[from] < first)
        from++;
    int to = from;
    while (to < h && scaler->row_of[to] < last)
        to++;
    if (to == from)
        return;
    picture_scaler_run_rows(scaler, picture, from, to);
    blit(scaler->scaled, target, 0, from, 0, p.top + from, target_w, to - from);
}

void screen_drawn_over()
{
    last_shown_valid = 0;
}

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
