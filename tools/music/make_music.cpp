// Build tool: synthesises the instruments, reads the score and writes music.it.
// Usage: make_music SCORE OUTPUT
#include "it_module.h"
#include "score.h"
#include "synth.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

// Synthesises the samples, has the score turned into a module that uses them, serialises the
// module and writes it out; bad usage returns 2, a failure 1.
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SCORE OUTPUT\n", argv[0]);
        return 2;
    }
    try {
        music::ItModule module = music::score_load(argv[1], music::synth_instruments());
        std::vector<uint8_t> bytes = music::it_write(module);
        // Opened only after the module is built and serialised, so a mistake in the score leaves
        // an existing output file untouched.
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "%s: cannot write\n", argv[2]);
            return 1;
        }
        // The order count includes the end marker that build() appends.
        std::printf("%s: %zu bytes, %zu orders, %zu patterns, %zu samples\n", argv[2], bytes.size(),
                    module.orders.size(), module.patterns.size(), module.samples.size());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "make_music: %s\n", e.what());
        return 1;
    }
    return 0;
}
