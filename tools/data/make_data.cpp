// Host tool: turns the picture and font text sources into the 8-bit PCX files
// that `dat` packs into game.dat (objN.pcx = object N).
//   kestrawn_make_data OUTDIR --art FILE... --fonts SMALL LARGE
#include "grid_source.h"

#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/data_objects.h"

namespace {

// Builds the numbered 8-bit PCX files from text pictures and two fonts. run sorts the arguments
// into lists, then reads, checks and collects every picture in a map before it writes the first
// file. Pictures go out in index order, followed by the small font and the large one. A fault
// anywhere is thrown as an exception, which main prints before returning 1. Allegro must be
// installed before run, because the writers create bitmaps.
constexpr int kBorder = 255;  // the font importer splits cells on this colour
constexpr int kInk = 1;       // one ink value everywhere: the font loads as monochrome
constexpr int kGlyphsPerRow = 16;
constexpr int WEAPONS = 6;

// The range is half-open: first 10 and count 6 accept 10 to 15 and refuse 16.
bool in_range(int i, int first, int count)
{
    return i >= first && i < first + count;
}
bool is_bullet(int i)
{
    return in_range(i, OBJ_BULLET, WEAPONS);
}
bool is_hud_icon(int i)
{
    return i == OBJ_HUD_ARMOUR || i == OBJ_HUD_HEALTH || in_range(i, OBJ_HUD_WEAPON, WEAPONS);
}
// Every other picture the game reads is a 16x16 sprite.
bool is_sprite16(int i)
{
    // Indexes the table without a bounds test, so call it only on an index is_wanted has accepted.
    // Spare pictures fail the kind test and are therefore not held to 16x16.
    return data_objects[i].kind == OBJECT_PICTURE && !is_bullet(i) && !is_hud_icon(i) &&
           i != OBJ_STAR_PATTERN;
}
// The pictures game.dat holds, read by the game or not.
bool is_wanted(int i)
{
    // This test must stay ahead of the table lookup, since the index comes straight from a text
    // source and may be negative or too large.
    if (i < 0 || i >= DATA_OBJECT_COUNT)
        return false;
    return data_objects[i].kind == OBJECT_PICTURE || data_objects[i].kind == OBJECT_SPARE_PICTURE;
}

void set_preview_palette(PALETTE pal)
{
    // The game's default ramp; only for viewers of the PCX files, the game sets its own.
    static const int ramp[6][3] = {{16, 15, 10}, {22, 20, 13}, {28, 26, 17},
                                   {33, 31, 21}, {39, 37, 25}, {45, 43, 28}};
    for (int i = 0; i < 256; ++i)
        pal[i].r = pal[i].g = pal[i].b = 0;
    for (int i = 0; i < 6; ++i) {
        // Allegro palette components run from 0 to 63, so these values are not 8-bit colour
        // levels.
        pal[i].r = ramp[i][0];
        pal[i].g = ramp[i][1];
        pal[i].b = ramp[i][2];
    }
    // Red and blue at full with green left at 0 give magenta, which makes the cell borders of a
    // font sheet stand out from the ramp.
    pal[kBorder].r = 63;
    pal[kBorder].b = 63;
}

void check_shape(const kdata::Picture &p)
{
    // Never returns normally. The tests below rely on that: the index is known to be in the table
    // once the first one passes.
    auto bad = [&](const std::string &why) {
        throw std::runtime_error(p.origin + ": picture " + std::to_string(p.index) + " " + why);
    };
    if (!is_wanted(p.index))
        bad("has an index game.dat does not hold");
    if (is_sprite16(p.index) && (p.w != 16 || p.h != 16))
        bad("must be 16x16");
    if (is_bullet(p.index) && (p.w != 8 || p.h != 8))
        bad("must be 8x8");
    // Head-up numbers are printed from 21 px below the slot top.
    if (is_hud_icon(p.index) && (p.w > 30 || p.h > 20))
        bad("must fit in 30x20 above the slot's number");
    // A pattern without this value would give an empty star field wherever only pixels of value 4
    // are taken as stars, as the preview tool does.
    if (p.index == OBJ_STAR_PATTERN) {
        bool star = false;
        for (unsigned char v : p.pixels)
            star |= v == 4;
        if (!star)
            bad("(star pattern) has no pixel of value 4");
    }
}

void save(const std::string &path, BITMAP *bmp, PALETTE pal)
{
    if (save_pcx(path.c_str(), bmp, pal) != 0)
        throw std::runtime_error(path + ": cannot write");
}

void write_picture(const std::string &dir, const kdata::Picture &p, PALETTE pal)
{
    // The depth is given explicitly so that one byte in a bitmap line is one pixel, and the shade
    // digit is stored unchanged as the palette index.
    BITMAP *bmp = create_bitmap_ex(8, p.w, p.h);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            bmp->line[y][x] = p.pixels[y * p.w + x];
    char name[32];
    // Single digits are padded, so object 7 becomes /obj07.pcx; the leading slash joins the name
    // to the directory.
    std::snprintf(name, sizeof name, "/obj%02d.pcx", p.index);
    save(dir + name, bmp, pal);
    destroy_bitmap(bmp);
}

// Lays the 96 glyphs out 16 to a row, each in a cell framed by colour 255,
// the grid the font importer expects.
void write_font(const std::string &dir, int index, const kdata::FontSource &src, PALETTE pal)
{
    std::vector<kdata::Glyph> glyphs;
    // Scaling comes before emboldening, so bold counts finished pixels. With scale2x and bold 1, a
    // glyph 5 wide becomes 10 and then 11, not 12.
    for (const kdata::Glyph &g : src.glyphs)
        glyphs.push_back(kdata::embolden(src.scale2x ? kdata::scale2x(g) : g, src.bold));
    // Height and spacing are in source pixels and must follow the glyphs when they double. Bold
    // needs no such step, as embolden has already widened the glyphs.
    const int scale = src.scale2x ? 2 : 1;
    const int h = src.height * scale;
    const int spacing = src.spacing * scale;
    int width = 0;
    // Glyph widths differ, so the widest row sets the sheet width. The 1 at the start is the left
    // border, and each cell adds its own right border: 16 glyphs of width 8 with spacing 1 need 1
    // + 16 * 10 = 161 columns.
    for (int row = 0; row < 96 / kGlyphsPerRow; ++row) {
        int x = 1;
        for (int c = 0; c < kGlyphsPerRow; ++c)
            x += glyphs[row * kGlyphsPerRow + c].w + spacing + 1;
        width = std::max(width, x);
    }
    BITMAP *bmp = create_bitmap_ex(8, width, (96 / kGlyphsPerRow) * (h + 1) + 1);
    // Everything starts as border and the cells are cut out of it. That leaves the frame lines,
    // and the unused space right of shorter rows, in the border colour.
    clear_to_color(bmp, kBorder);
    for (int row = 0; row < 96 / kGlyphsPerRow; ++row) {
        int x = 1;
        const int y = 1 + row * (h + 1);
        for (int c = 0; c < kGlyphsPerRow; ++c) {
            const kdata::Glyph &g = glyphs[row * kGlyphsPerRow + c];
            const int cw = g.w + spacing;
            // The cleared cell includes the spacing columns, so they become part of the
            // character's width. rectfill includes both corners, hence the - 1.
            rectfill(bmp, x, y, x + cw - 1, y + h - 1, 0);
            for (int gy = 0; gy < g.h; ++gy)
                for (int gx = 0; gx < g.w; ++gx)
                    if (g.ink[gy * g.w + gx])
                        bmp->line[y + gy][x + gx] = kInk;
            x += cw + 1;
        }
    }
    char name[32];
    std::snprintf(name, sizeof name, "/obj%02d.pcx", index);
    save(dir + name, bmp, pal);
    destroy_bitmap(bmp);
}

int run(int argc, char **argv)
{
    if (argc < 2)
        throw std::runtime_error(
            "usage: kestrawn_make_data OUTDIR --art FILE... --fonts SMALL LARGE");
    const std::string dir = argv[1];
    std::vector<std::string> art, fonts;
    // Stays null until an option is seen, so a stray file name before the first option is refused.
    // Options may be repeated: --art a --fonts s l --art b collects a and b as art.
    std::vector<std::string> *list = nullptr;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--art")
            list = &art;
        else if (a == "--fonts")
            list = &fonts;
        else if (list)
            list->push_back(a);
        else
            throw std::runtime_error("unexpected argument " + a);
    }
    if (fonts.size() != 2)
        throw std::runtime_error("--fonts takes exactly two files: small, large");

    // Keyed by index, so a duplicate is found even when the two definitions are in different
    // files.
    std::map<int, kdata::Picture> pictures;
    for (const std::string &file : art) {
        for (kdata::Picture &p : kdata::read_pictures(file)) {
            check_shape(p);
            const auto it = pictures.find(p.index);
            if (it != pictures.end())
                throw std::runtime_error(p.origin + ": picture " + std::to_string(p.index) +
                                         " already defined at " + it->second.origin);
            pictures.emplace(p.index, std::move(p));
        }
    }
    // Runs after all files are read, since any of them may supply any picture. Objects of other
    // kinds are passed over, and the lowest missing index is reported.
    for (int i = 0; i <= 39; ++i)
        if (is_wanted(i) && !pictures.count(i))
            throw std::runtime_error("no picture for object " + std::to_string(i));

    PALETTE pal;
    set_preview_palette(pal);
    for (const auto &entry : pictures)
        write_picture(dir, entry.second, pal);
    // The font sources are read only here, so a fault in one stops the run with the pictures
    // already written.
    write_font(dir, OBJ_SMALL_FONT, kdata::read_font(fonts[0]), pal);
    write_font(dir, OBJ_LARGE_FONT, kdata::read_font(fonts[1]), pal);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    // SYSTEM_NONE lets the tool use memory bitmaps without opening a display.
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "kestrawn_make_data: cannot start Allegro\n");
        return 1;
    }
    try {
        return run(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kestrawn_make_data: %s\n", e.what());
        return 1;
    }
}
