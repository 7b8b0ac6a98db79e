// Looks at a built game.dat: writes enlarged 8-bit BMP sheets of the pictures,
// the fighters turned at several headings, both fonts, and a mock game screen.
//   kestrawn_preview_data GAME_DAT OUTDIR [SCALE]
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/data_objects.h"

namespace {

// Draws the contents of a datafile into several sheets and saves each as an enlarged BMP. main
// sets the scale, loads the file and fills the palette, and these shared variables must be ready
// before a sheet function runs. Each sheet function draws at game size on its own 8-bit bitmap,
// fetching objects through pic and fnt, and hands the result to write. The datafile is unloaded
// after the last sheet.
DATAFILE *data = nullptr;
PALETTE pal;
int scale = 4;

// The cast is unchecked, so the index must name a bitmap object. The datafile owns the bitmap:
// don't destroy it, and don't keep it past unload_datafile.
BITMAP *pic(int i)
{
    return static_cast<BITMAP *>(data[i].dat);
}
FONT *fnt(int i)
{
    return static_cast<FONT *>(data[i].dat);
}

// The sheets draw in colours 0 to 5, so the other entries can stay black. Components use Allegro's
// 0 to 63 range.
void set_default_ramp()
{
    static const int ramp[6][3] = {{16, 15, 10}, {22, 20, 13}, {28, 26, 17},
                                   {33, 31, 21}, {39, 37, 25}, {45, 43, 28}};
    for (int i = 0; i < 256; ++i)
        pal[i].r = pal[i].g = pal[i].b = 0;
    for (int i = 0; i < 6; ++i) {
        pal[i].r = ramp[i][0];
        pal[i].g = ramp[i][1];
        pal[i].b = ramp[i][2];
    }
}

// Enlarges by a whole factor, so each pixel becomes a solid block: at scale 4 a 320x200 sheet is
// saved as 1280x800. The sheet still belongs to the caller. A failed save prints a message and the
// remaining sheets are still drawn.
void write(const std::string &path, BITMAP *sheet)
{
    BITMAP *big = create_bitmap_ex(8, sheet->w * scale, sheet->h * scale);
    stretch_blit(sheet, big, 0, 0, sheet->w, sheet->h, 0, 0, big->w, big->h);
    if (save_bmp(path.c_str(), big, pal) != 0)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    destroy_bitmap(big);
}

void shadowed(BITMAP *b, FONT *f, int x, int y, int c, const char *s, int d = 1)
{
    // The shadow goes first so the text covers it. Background -1 keeps the paper transparent;
    // otherwise the second call would paint over the shadow.
    textout_ex(b, f, s, x + d, y + d, 0, -1);
    textout_ex(b, f, s, x, y, c, -1);
}

// Tiles the star pattern four times in colours 1..4 as the game's layers do.
void stars(BITMAP *b)
{
    BITMAP *p = pic(OBJ_STAR_PATTERN);
    clear_to_color(b, 0);
    const int off[4][2] = {{37, 11}, {101, 63}, {5, 90}, {70, 29}};
    // Runs from colour 4 down to colour 1, so where stars of two layers meet, the lower colour
    // number ends up on top.
    for (int k = 3; k >= 0; --k) {
        // A recoloured copy leaves the datafile's bitmap untouched for the next layer. Pixels
        // other than 4 stay 0, which masked_blit skips, so lower layers show through.
        BITMAP *layer = create_bitmap_ex(8, p->w, p->h);
        clear_to_color(layer, 0);
        for (int y = 0; y < p->h; ++y)
            for (int x = 0; x < p->w; ++x)
                if (p->line[y][x] == 4)
                    layer->line[y][x] = k + 1;
        // Starting at a negative offset shifts the layer without leaving a gap at the top or left.
        // With a pattern 128 wide and offset 37, tiles for a 320-wide bitmap start at -37, 91 and
        // 219; the overhang is clipped.
        for (int y = -off[k][1]; y < b->h; y += p->h)
            for (int x = -off[k][0]; x < b->w; x += p->w)
                masked_blit(layer, b, 0, 0, x, y, p->w, p->h);
        destroy_bitmap(layer);
    }
}

void objects_sheet(const std::string &dir)
{
    // Eight columns by five rows of 40x44 cells hold indices 0 to 39.
    BITMAP *b = create_bitmap_ex(8, 8 * 40, 5 * 44);
    clear_to_color(b, 0);
    for (const data_object_info &object : data_objects) {
        const int i = object.index;
        const bool picture = object.kind == OBJECT_PICTURE || object.kind == OBJECT_SPARE_PICTURE;
        // The star pattern is skipped here because it gets a sheet of its own below.
        if (!picture || i == OBJ_STAR_PATTERN)
            continue;
        // The position follows from the index, so absent objects leave empty cells. Object 13
        // lands in column 5, row 1, at x 200 and y 44.
        const int x = (i % 8) * 40, y = (i / 8) * 44;
        rectfill(b, x + 1, y + 10, x + 38, y + 42, 2);  // the floor most things lie on
        char n[8];
        std::snprintf(n, sizeof n, "%d", i);
        textout_ex(b, fnt(OBJ_SMALL_FONT), n, x + 2, y + 1, 5, -1);
        draw_sprite(b, pic(i), x + 4, y + 12);
    }
    write(dir + "/objects.bmp", b);
    destroy_bitmap(b);
    b = create_bitmap_ex(8, 320, 200);
    stars(b);
    write(dir + "/stars.bmp", b);
    destroy_bitmap(b);
}

void fighters_sheet(const std::string &dir)
{
    const int frames[6] = {OBJ_PLAYER,   OBJ_PLAYER + 1,   OBJ_PLAYER + 2,
                           OBJ_OPPONENT, OBJ_OPPONENT + 1, OBJ_OPPONENT + 2};
    BITMAP *b = create_bitmap_ex(8, 8 * 24 + 4, 6 * 24 + 4);
    clear_to_color(b, 2);
    const int angles[8] = {0, 21, 32, 53, 64, 96, 128, 181};  // 256 to a turn
    // One row for each frame, one column for each heading. The diagonal of a 16x16 sprite is about
    // 22.6 pixels, so at a pitch of 24 turned sprites don't touch. Pivot 8, 8 is the sprite's
    // centre, which keeps it in place as it turns.
    for (int r = 0; r < 6; ++r)
        for (int a = 0; a < 8; ++a)
            pivot_sprite(b, pic(frames[r]), 14 + a * 24, 14 + r * 24, 8, 8, itofix(angles[a]));
    write(dir + "/fighters.bmp", b);
    destroy_bitmap(b);
}

void text_sheet(const std::string &dir)
{
    BITMAP *b = create_bitmap_ex(8, 320, 200);
    stars(b);
    FONT *small = fnt(OBJ_SMALL_FONT), *large = fnt(OBJ_LARGE_FONT);
    // The second large line further down is placed by this measured height, so it follows the font
    // if its size changes.
    const int fh = text_height(large);
    textout_centre_ex(b, large, "Kestrawn", 163, 8 + 2, 0, -1);
    textout_centre_ex(b, large, "Kestrawn", 160, 8, 5, -1);
    rectfill(b, 60, 40, 260, 120, 1);
    rect(b, 60, 40, 260, 120, 0);
    const char *rows[] = {"New Game", "Continue Game", "Options", "About", "Quit"};
    for (int i = 0; i < 5; ++i) {
        // shadowed takes a left edge, so each row is centred by hand from its measured width. The
        // second row gets colour 5 to look selected.
        const int w = text_length(small, rows[i]);
        shadowed(b, small, 160 - w / 2, 48 + i * 14, i == 1 ? 5 : 4, rows[i]);
    }
    shadowed(b, large, 4, 126, 5, "A Tallybrook '05 game", 3);
    shadowed(b, large, 4, 128 + fh, 5, "by Velmorth", 3);
    rectfill(b, 0, 190, 319, 199, 3);
    textout_ex(b, small, "Welcome! Fire: Ctrl  0123456789 +25 gjpqy {}[]@#$%&*", 2, 191, 0, -1);
    write(dir + "/text.bmp", b);
    destroy_bitmap(b);
    b = create_bitmap_ex(8, 320, 100);
    clear_to_color(b, 1);
    char line[40];
    // Six rows of 16 cover codes 32 to 127: row 1 starts at 48, the digit 0, and row 5 ends at
    // 127. The terminator at position 16 must be there before the line is printed.
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 16; ++c)
            line[c] = static_cast<char>(32 + r * 16 + c);
        line[16] = 0;
        textout_ex(b, small, line, 2, 2 + r * 10, 5, -1);
        textout_ex(b, large, line, 100, 2 + r * 16, 5, -1);
    }
    write(dir + "/glyphs.bmp", b);
    destroy_bitmap(b);
}

// The bottom of a game screen: floor, a few things lying on it, the head-up slots.
void game_sheet(const std::string &dir)
{
    BITMAP *b = create_bitmap_ex(8, 320, 200);
    stars(b);
    rectfill(b, 20, 60, 300, 167, 1);
    rectfill(b, 22, 62, 298, 165, 2);
    // Pickups have their left edge at 30 + i * 24, so a bullet centred at 38 + i * 24 sits under
    // the middle of a 16-wide one. Bullets are 8x8, hence pivot 4, 4, and each is turned 20 units
    // further than the last.
    for (int i = 0; i < 6; ++i) {
        draw_sprite(b, pic(OBJ_WEAPON_PICKUP + i), 30 + i * 24, 70);
        draw_sprite(b, pic(OBJ_AMMO_PICKUP + i), 30 + i * 24, 92);
        pivot_sprite(b, pic(OBJ_BULLET + i), 38 + i * 24, 125, 4, 4, itofix(i * 20));
    }
    const int items[4] = {OBJ_ARMOUR_25, OBJ_ARMOUR_1, OBJ_HEALTH_25, OBJ_HEALTH_1};
    for (int i = 0; i < 4; ++i)
        draw_sprite(b, pic(items[i]), 180 + i * 24, 70);
    pivot_sprite(b, pic(OBJ_PLAYER), 200, 132, 8, 8, 0);
    pivot_sprite(b, pic(OBJ_OPPONENT + 1), 250, 110, 8, 8, itofix(150));
    pivot_sprite(b, pic(OBJ_OPPONENT + 2), 270, 140, 8, 8, itofix(40));
    // Clears the bottom 32 lines after the field is drawn, so nothing from it shows between the
    // slots.
    rectfill(b, 0, 168, 319, 199, 0);
    const int slot_x[9] = {0, 32, 64, 96, 128, 160, 208, 240, 288};
    const int icon[8] = {OBJ_HUD_WEAPON + 0, OBJ_HUD_WEAPON + 1, OBJ_HUD_WEAPON + 2,
                         OBJ_HUD_WEAPON + 3, OBJ_HUD_WEAPON + 4, OBJ_HUD_WEAPON + 5,
                         OBJ_HUD_HEALTH,     OBJ_HUD_ARMOUR};
    const int value[8] = {12, 40, 200, 8, 5, 30, 100, 25};
    // There are nine slots but only eight icons and values. The last slot must be handled, and
    // left with continue, before those arrays are indexed.
    for (int i = 0; i < 9; ++i) {
        const int x = slot_x[i];
        rectfill(b, x + 1, 169, x + 30, 198, 2);
        rect(b, x + 1, 169, x + 30, 198, i == 2 ? 4 : 1);
        if (i == 8) {
            // Half the text width is taken off the slot's middle, x + 16, to centre each of the
            // three stacked lines.
            shadowed(b, fnt(OBJ_SMALL_FONT), x + 16 - text_length(fnt(OBJ_SMALL_FONT), "7") / 2,
                     172, 4, "7");
            shadowed(b, fnt(OBJ_SMALL_FONT), x + 16 - text_length(fnt(OBJ_SMALL_FONT), "/") / 2,
                     180, 4, "/");
            shadowed(b, fnt(OBJ_SMALL_FONT), x + 16 - text_length(fnt(OBJ_SMALL_FONT), "63") / 2,
                     188, 4, "63");
            continue;
        }
        draw_sprite(b, pic(icon[i]), x, 168);
        char n[8];
        std::snprintf(n, sizeof n, "%d", value[i]);
        textout_ex(b, fnt(OBJ_SMALL_FONT), n, x + 4, 190, 0, -1);
        textout_ex(b, fnt(OBJ_SMALL_FONT), n, x + 3, 189, 4, -1);
    }
    write(dir + "/game.bmp", b);
    destroy_bitmap(b);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: kestrawn_preview_data GAME_DAT OUTDIR [SCALE]\n");
        return 1;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    if (argc > 3)
        scale = std::atoi(argv[3]);
    // Depth and conversion must be set before loading. Bitmaps then keep their palette indices,
    // which stars compares with 4 and the sheets draw as they are.
    set_color_depth(8);
    set_color_conversion(COLORCONV_NONE);
    data = load_datafile(argv[1]);
    if (!data) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    set_default_ramp();
    objects_sheet(argv[2]);
    fighters_sheet(argv[2]);
    text_sheet(argv[2]);
    game_sheet(argv[2]);
    unload_datafile(data);
    return 0;
}
