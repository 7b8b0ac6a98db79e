// Draws the desktop icon from one picture of the game's pixel art, enlarged without
// smoothing, in the colours of the game's default palette.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "display/palette.h"
#include "grid_source.h"
#include "png_writer.h"
#include "core/settings.h"

// Finds a picture by name in a text source and saves it as a square indexed PNG. The first match
// is enlarged by a whole factor into palette indices, six palette entries are converted to 8-bit
// colour, and both go to the PNG writer. It returns 0 once the file is written, 2 for a wrong
// argument count and 1 for other failures.
int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s ART.txt PICTURE SIZE OUT.png\n", argv[0]);
        return 2;
    }
    const std::string art = argv[1], name = argv[2], out = argv[4];
    // Text that is not a number gives 0, which the size test below refuses.
    const int size = std::atoi(argv[3]);
    try {
        for (const kdata::Picture &p : kdata::read_pictures(art)) {
            if (p.name != name)
                continue;
            // The picture must be square and divide the size evenly, so one factor serves both
            // axes. For a 16x16 picture 64 is accepted, while 100 leaves a remainder of 4 and is
            // refused.
            if (size <= 0 || size % p.w != 0 || size % p.h != 0 || p.w != p.h) {
                std::fprintf(stderr, "%s: %d is not a whole multiple of %dx%d\n", argv[0], size,
                             p.w, p.h);
                return 1;
            }
            const int scale = size / p.w;
            std::vector<uint8_t> pixels(static_cast<size_t>(size) * size);
            // Integer division repeats source pixels: at scale 4, output columns 4 to 7 all read
            // source column 1.
            for (int y = 0; y < size; y++)
                for (int x = 0; x < size; x++)
                    pixels[y * size + x] = p.pixels[(y / scale) * p.w + x / scale];

            // Shade 0 is the sprites' transparent colour; 1 to 5 the ramp the game shows.
            settings = default_settings();
            PALETTE game_palette;
            build_colour_palette(game_palette);
            std::vector<kicon::Rgba> palette;
            for (int i = 0; i < 6; i++) {
                const RGB &c = game_palette[i];
                // Stretches 0..63 to 0..255 so that full brightness stays full: 63 gives 255 and
                // 45 gives 182.
                auto eight_bit = [](int six) { return static_cast<uint8_t>(six * 255 / 63); };
                palette.push_back({eight_bit(c.r), eight_bit(c.g), eight_bit(c.b),
                                   static_cast<uint8_t>(i == 0 ? 0 : 255)});
            }
            if (!kicon::write_indexed_png(out, size, size, pixels, palette)) {
                std::fprintf(stderr, "%s: cannot write %s\n", argv[0], out.c_str());
                return 1;
            }
            return 0;
        }
        // Reached only when no picture has the name, as a match returns from inside the loop.
        std::fprintf(stderr, "%s: no picture %s in %s\n", argv[0], name.c_str(), art.c_str());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    }
    return 1;
}
