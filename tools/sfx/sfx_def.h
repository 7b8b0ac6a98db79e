// A sound definition as read from assets/sfx/*.sfx: a few global settings and a
// list of layers (one oscillator or noise source each) that are summed.
#pragma once
#include <string>
#include <vector>

namespace sfx {

// A value that may move from `from` to `to` over a span ("a>b" in the text).
struct Sweep {
    double from = 0.0;
    double to = 0.0;
    bool exponential = true;      // geometric glide (pitches, cut-offs); linear otherwise
    double at(double t01) const;  // t01 in [0, 1]
};

enum class Wave { Sine, Square, Saw, Triangle, Noise };

enum class FilterKind { LowPass, HighPass, BandPass };

struct Layer {
    Wave wave = Wave::Sine;
    double start = 0.0;    // seconds from the start of the sound
    double length = -1.0;  // seconds; < 0 runs to the end of the sound
    Sweep freq{440.0, 440.0};
    bool has_freq = false;  // noise: a rate turns it into smooth value noise
    double glide = -1.0;    // seconds the freq sweep takes; < 0 = whole layer
    double gain = 1.0;
    double attack = 0.001;   // linear rise, seconds
    double decay = 0.0;      // exponential time constant, seconds; 0 = sustained
    double release = 0.004;  // linear fall to zero before the layer's end, seconds
    struct Filter {
        FilterKind kind;
        Sweep cutoff;  // swept over the whole layer
    };
    std::vector<Filter> filters;           // applied in the order written
    double q = 0.707;                      // resonance of every filter of the layer
    double am_rate = 0.0, am_depth = 0.0;  // tremolo: gain x (1 - depth/2 (1 - cos))
    double fm_rate = 0.0, fm_depth = 0.0;  // vibrato: freq x (1 + depth sin)
    double drive = 0.0;                    // tanh saturation amount; 0 = clean
};

struct SoundDef {
    double length = 0.5;     // seconds
    double peak_db = -3.0;   // the rendered sound is scaled to this peak (dBFS)
    unsigned seed = 1;       // noise generator seed: output is reproducible
    double loop_fade = 0.0;  // > 0: a seamless loop, tail crossfaded into the head
    double drive = 0.0;      // > 0: tanh saturation of the whole mix (denser, louder at one peak)
    std::vector<Layer> layers;
};

// Parses a definition; on error returns false and sets `error` to "line N: why".
bool parse_def(const std::string &text, SoundDef &out, std::string &error);

}  // namespace sfx
