// sfxsynth DEF.sfx OUT.wav: renders one sound definition to a mono 16-bit WAV.
#include "sfx_def.h"
#include "synth.h"
#include "wav.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// Reads the whole definition into memory, parses it, renders it and writes the result, stopping at
// the first step that fails; wrong usage exits with 2, other failures with 1.
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: sfxsynth DEF.sfx OUT.wav\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "sfxsynth: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    sfx::SoundDef def;
    std::string error;
    // Parsing comes before any output, so a faulty definition leaves an existing WAV untouched.
    if (!sfx::parse_def(text.str(), def, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!sfx::write_wav(argv[2], sfx::render(def), sfx::kSampleRate)) {
        std::fprintf(stderr, "sfxsynth: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
