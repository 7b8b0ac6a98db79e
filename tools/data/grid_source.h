// Readers for the text sources of game.dat: pictures as grids of shade digits
// and fonts as glyph grids of '#' (ink) and '.' (paper).
#pragma once

#include <string>
#include <vector>

namespace kdata {

// One picture: `index` is its place in game.dat; pixels hold 0 (transparent) to 5.
struct Picture {
    int index = -1;
    std::string name;
    int w = 0, h = 0;
    std::vector<unsigned char> pixels;  // row-major, w * h
    std::string origin;                 // "file:line" of the header, for messages
};

// One glyph: w * h cells, 1 = ink.
struct Glyph {
    int code = 0;
    int w = 0, h = 0;
    std::vector<unsigned char> ink;
};

// A font: 96 glyphs for codes 32..127 in code order, all of height `height`.
// `base FILE` in a source starts from another font's glyphs; later glyphs replace them.
struct FontSource {
    std::string name;
    int height = 0;
    int spacing = 0;       // blank columns added to the right of every glyph
    bool scale2x = false;  // enlarge with the Scale2x rule (doubles size, rounds diagonals)
    int bold = 0;          // after scaling, every ink pixel also inks this many to its right
    std::vector<Glyph> glyphs;
};

// Each throws std::runtime_error naming the file and line of the first fault.
std::vector<Picture> read_pictures(const std::string &path);
FontSource read_font(const std::string &path);

// Scale2x: doubles a 1-bit glyph, smoothing diagonal steps.
Glyph scale2x(const Glyph &g);

// Widens every stroke by n pixels to the right; the glyph grows n columns.
Glyph embolden(const Glyph &g, int n);

}  // namespace kdata
