// Readers for picture and font text sources; every fault names its file and line.
#include "grid_source.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kdata {
namespace {

// Turns text sources of pictures and fonts into Picture and FontSource values, throwing at the
// first fault. Both readers load the whole file through read_lines and walk it with one index: a
// header line says what follows, and its rows are consumed on the spot. Picture rows run until a
// blank or # line, while glyph rows are counted by the font's height. read_font calls itself for a
// base font and only records the bold and scale2x settings; embolden and scale2x each return a new
// glyph.
struct Line {
    std::string text;
    int number;
};

// Blank and # lines are kept, since the readers use them as separators; the list's size is
// therefore also the number of the last line. Trimming the ends keeps Windows line endings from
// counting towards a row's width.
std::vector<Line> read_lines(const std::string &path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error(path + ": cannot open");
    std::vector<Line> lines;
    std::string s;
    int n = 0;
    while (std::getline(in, s)) {
        ++n;
        while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
            s.pop_back();
        lines.push_back({s, n});
    }
    return lines;
}

[[noreturn]] void fail(const std::string &path, int line, const std::string &what)
{
    throw std::runtime_error(path + ":" + std::to_string(line) + ": " + what);
}

bool is_skippable(const std::string &s)
{
    return s.empty() || s[0] == '#';
}

}  // namespace

std::vector<Picture> read_pictures(const std::string &path)
{
    const std::vector<Line> lines = read_lines(path);
    std::vector<Picture> out;
    size_t i = 0;
    while (i < lines.size()) {
        const Line &head = lines[i++];
        if (is_skippable(head.text))
            continue;
        std::istringstream hs(head.text);
        std::string word;
        Picture p;
        if (!(hs >> word >> p.index >> p.name) || word != "picture" || p.index < 0)
            fail(path, head.number, "expected 'picture INDEX NAME'");
        p.origin = path + ":" + std::to_string(head.number);
        // A header directly below the rows would be taken for a row and rejected, so pictures need
        // a blank or # line between them.
        while (i < lines.size() && !lines[i].text.empty() && lines[i].text[0] != '#') {
            const Line &row = lines[i++];
            if (p.h == 0)
                p.w = static_cast<int>(row.text.size());
            else if (static_cast<int>(row.text.size()) != p.w)
                fail(path, row.number,
                     "row is " + std::to_string(row.text.size()) + " wide, expected " +
                         std::to_string(p.w));
            for (char c : row.text) {
                if (c < '0' || c > '5')
                    fail(path, row.number, std::string("shade '") + c + "' is not 0-5");
                p.pixels.push_back(static_cast<unsigned char>(c - '0'));
            }
            ++p.h;
        }
        if (p.h == 0)
            fail(path, head.number, "picture has no rows");
        out.push_back(std::move(p));
    }
    return out;
}

FontSource read_font(const std::string &path)
{
    const std::vector<Line> lines = read_lines(path);
    FontSource f;
    std::vector<bool> here(96, false);  // defined in this file (a base's glyphs may be replaced)
    std::vector<Glyph> glyphs(96);
    size_t i = 0;
    while (i < lines.size()) {
        const Line &head = lines[i++];
        if (is_skippable(head.text))
            continue;
        const std::string &t = head.text;
        std::istringstream hs(t);
        std::string word;
        hs >> word;
        if (word == "font") {
            hs >> f.name;
        } else if (word == "base") {
            // base FILE: start from another font's glyphs (path relative to this file)
            std::string file;
            hs >> file;
            const size_t slash = path.find_last_of('/');
            const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
            const FontSource base = read_font(dir + file);
            if (f.height != 0 && f.height != base.height)
                fail(path, head.number, "base font has another height");
            f.height = base.height;
            // A font returned by read_font has all 96 glyphs, so this fills every slot, including
            // those set by glyphs above the base line. Leaving here untouched lets a code still be
            // redefined once below.
            for (const Glyph &g : base.glyphs)
                glyphs[g.code - 32] = g;
        } else if (word == "height") {
            int h = 0;
            hs >> h;
            if (h <= 0 || (f.height != 0 && f.height != h))
                fail(path, head.number, "bad or conflicting height");
            f.height = h;
        } else if (word == "spacing") {
            hs >> f.spacing;
        } else if (word == "scale2x") {
            f.scale2x = true;
        } else if (word == "bold") {
            hs >> f.bold;
        } else if (word == "glyph") {
            // glyph 'c' (any printable character, quotes included) or glyph CODE
            const std::string arg = t.size() > 6 ? t.substr(6) : "";
            Glyph g;
            // Taking the character by position lets glyph ''' mean the quote itself. Everything
            // else goes through atoi: glyph 65 is A, and a word gives 0, which the range check
            // rejects.
            if (arg.size() == 3 && arg[0] == '\'' && arg[2] == '\'')
                g.code = static_cast<unsigned char>(arg[1]);
            else
                g.code = std::atoi(arg.c_str());
            if (g.code < 32 || g.code > 127)
                fail(path, head.number, "glyph code must be 32..127");
            if (here[g.code - 32])
                fail(path, head.number, "glyph defined twice");
            here[g.code - 32] = true;
            if (f.height <= 0)
                fail(path, head.number, "'height' must come before the glyphs");
            g.h = f.height;
            // Counting rows instead of looking for a separator is what lets a row begin with # as
            // ink. i advances with r and ends on the line after the glyph.
            for (int r = 0; r < f.height; ++r, ++i) {
                if (i >= lines.size())
                    fail(path, head.number, "glyph has too few rows");
                const Line &row = lines[i];
                if (r == 0)
                    g.w = static_cast<int>(row.text.size());
                if (g.w == 0 || static_cast<int>(row.text.size()) != g.w)
                    fail(path, row.number, "glyph rows must share one non-zero width");
                for (char c : row.text) {
                    if (c != '.' && c != '#')
                        fail(path, row.number, "glyph rows hold only '.' and '#'");
                    g.ink.push_back(c == '#');
                }
            }
            // Only a blank line, a # line or another glyph may follow directly; a keyword such as
            // bold needs a separator first.
            if (i < lines.size() && !is_skippable(lines[i].text) &&
                lines[i].text.rfind("glyph", 0) != 0)
                fail(path, lines[i].number, "glyph has more rows than the font's height");
            glyphs[g.code - 32] = std::move(g);
        } else {
            fail(path, head.number, "unknown line '" + t + "'");
        }
    }
    for (int c = 0; c < 96; ++c) {
        // Width 0 marks a slot that neither this file nor a base filled, since rows of zero width
        // are refused above.
        if (glyphs[c].w == 0)
            fail(path, static_cast<int>(lines.size()),
                 "missing glyph for code " + std::to_string(c + 32));
        glyphs[c].code = c + 32;
    }
    f.glyphs = std::move(glyphs);
    return f;
}

// Smears each ink pixel n places to the right. The glyph grows by n columns so that the last
// column's copies fit: with n = 1 the row #..# becomes ##.##, 4 wide to 5.
Glyph embolden(const Glyph &g, int n)
{
    Glyph o = g;
    o.w = g.w + n;
    o.ink.assign(o.w * o.h, 0);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (g.ink[y * g.w + x])
                for (int k = 0; k <= n; ++k)
                    o.ink[y * o.w + x + k] = 1;
    return o;
}

Glyph scale2x(const Glyph &g)
{
    auto at = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= g.w || y >= g.h)
            return 0;
        return g.ink[y * g.w + x];
    };
    Glyph o;
    o.code = g.code;
    o.w = g.w * 2;
    o.h = g.h * 2;
    o.ink.assign(o.w * o.h, 0);
    for (int y = 0; y < g.h; ++y) {
        for (int x = 0; x < g.w; ++x) {
            const int p = at(x, y), a = at(x, y - 1), b = at(x + 1, y);
            const int c = at(x - 1, y), d = at(x, y + 1);
            int e0 = p, e1 = p, e2 = p, e3 = p;
            // Corners change only when the pixels above and below differ and so do those left and
            // right; the middle of a straight stroke stays a plain 2x2 block. For an empty pixel
            // with ink only above and to the left, e0 becomes 1 and the others stay 0, which
            // smooths the step.
            if (a != d && c != b) {
                e0 = c == a ? c : p;
                e1 = a == b ? b : p;
                e2 = c == d ? c : p;
                e3 = b == d ? b : p;
            }
            o.ink[(2 * y) * o.w + 2 * x] = e0;
            o.ink[(2 * y) * o.w + 2 * x + 1] = e1;
            o.ink[(2 * y + 1) * o.w + 2 * x] = e2;
            o.ink[(2 * y + 1) * o.w + 2 * x + 1] = e3;
        }
    }
    return o;
}

}  // namespace kdata
