// Reader of the sound definition language: one setting or layer per line, '#' comments.
#include "sfx_def.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace sfx {

// Turns the text of a sound definition into a SoundDef and evaluates its sweeps. parse_def walks
// the text line by line, sending each key=value of a layer line to set_layer_key, which relies on
// the small to_* converters, and handling global settings itself. The first mistake ends the
// parse, and its reason travels back up as a string that gains its line number in parse_def.
// Sweep::at is used later, at render time, and holds the end values outside 0 to 1.
double Sweep::at(double t01) const
{
    if (t01 <= 0.0 || from == to)
        return from;
    if (t01 >= 1.0)
        return to;
    // Equal steps of t01 multiply by an equal ratio, which needs both ends positive; otherwise the
    // linear form below applies. For 900>200 at t01 = 0.5 this gives about 424, where the linear
    // form gives 550.
    if (exponential && from > 0.0 && to > 0.0)
        return from * std::pow(to / from, t01);
    return from + (to - from) * t01;
}

namespace {

bool to_number(const std::string &s, double &v)
{
    // strtod consumes nothing from an empty string and would leave `end` on the terminator, so
    // "at=" or "900>" would pass as 0 without this test.
    if (s.empty())
        return false;
    char *end = nullptr;
    v = std::strtod(s.c_str(), &end);
    // The whole string must be used up, so "12ms" fails, and the spellings strtod accepts for
    // infinity and NaN are refused too.
    return *end == '\0' && std::isfinite(v);
}

// "a" or "a>b".
bool to_sweep(const std::string &s, Sweep &v)
{
    const auto arrow = s.find('>');
    if (arrow == std::string::npos) {
        if (!to_number(s, v.from))
            return false;
        // A single value becomes a constant sweep, which Sweep::at returns without any
        // interpolation.
        v.to = v.from;
        return true;
    }
    return to_number(s.substr(0, arrow), v.from) && to_number(s.substr(arrow + 1), v.to);
}

// "rate:depth".
bool to_pair(const std::string &s, double &a, double &b)
{
    const auto colon = s.find(':');
    return colon != std::string::npos && to_number(s.substr(0, colon), a) &&
           to_number(s.substr(colon + 1), b);
}

bool to_wave(const std::string &s, Wave &w)
{
    static const struct {
        const char *name;
        Wave wave;
    } names[] = {{"sine", Wave::Sine},
                 {"square", Wave::Square},
                 {"saw", Wave::Saw},
                 {"triangle", Wave::Triangle},
                 {"noise", Wave::Noise}};
    for (const auto &n : names)
        if (s == n.name) {
            w = n.wave;
            return true;
        }
    return false;
}

// One "key=value" of a layer line; false with a reason when it does not apply.
bool set_layer_key(Layer &l, const std::string &key, const std::string &val, std::string &why)
{
    // Keys that take one number only select their destination here, so parsing and the sign check
    // are written once below.
    double *plain = nullptr;
    if (key == "at")
        plain = &l.start;
    else if (key == "len")
        plain = &l.length;
    else if (key == "gain")
        plain = &l.gain;
    else if (key == "attack")
        plain = &l.attack;
    else if (key == "decay")
        plain = &l.decay;
    else if (key == "release")
        plain = &l.release;
    else if (key == "glide")
        plain = &l.glide;
    else if (key == "q")
        plain = &l.q;
    else if (key == "drive")
        plain = &l.drive;
    if (plain) {
        // A negative len or glide is meaningful: it stands for the rest of the sound or the whole
        // layer.
        if (!to_number(val, *plain) || (*plain < 0.0 && key != "len" && key != "glide")) {
            why = "bad number for " + key;
            return false;
        }
        return true;
    }
    if (key == "freq") {
        l.has_freq = true;
        if (!to_sweep(val, l.freq) || l.freq.from <= 0.0 || l.freq.to <= 0.0) {
            why = "freq needs positive Hz, e.g. 440 or 900>200";
            return false;
        }
        return true;
    }
    if (key == "curve") {
        if (val != "lin" && val != "exp") {
            why = "curve is lin or exp";
            return false;
        }
        // to_sweep leaves this flag alone, so curve may come before or after freq on the line.
        l.freq.exponential = val == "exp";
        return true;
    }
    if (key == "lp" || key == "hp" || key == "bp") {
        Layer::Filter f{key == "lp"   ? FilterKind::LowPass
                        : key == "hp" ? FilterKind::HighPass
                                      : FilterKind::BandPass,
                        Sweep{}};
        if (!to_sweep(val, f.cutoff) || f.cutoff.from <= 0.0 || f.cutoff.to <= 0.0) {
            why = key + " needs positive Hz";
            return false;
        }
        // Filters accumulate, so a repeated lp adds another stage, whereas repeating other keys
        // overwrites the earlier value.
        l.filters.push_back(f);
        return true;
    }
    if (key == "am" || key == "fm") {
        double &rate = key == "am" ? l.am_rate : l.fm_rate;
        double &depth = key == "am" ? l.am_depth : l.fm_depth;
        if (!to_pair(val, rate, depth) || rate < 0.0 || depth < 0.0) {
            why = key + " is rate:depth";
            return false;
        }
        return true;
    }
    why = "unknown key " + key;
    return false;
}

}  // namespace

bool parse_def(const std::string &text, SoundDef &out, std::string &error)
{
    out = SoundDef{};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Captures `number` by reference, so the message names the line reached at the time of the
    // call; returning false lets callers write return fail(...).
    auto fail = [&](const std::string &why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        const auto hash = line.find('#');
        // Cutting the comment first makes a comment-only line look blank; it is skipped below but
        // still counted.
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word))
            continue;
        if (word == "layer") {
            Layer l;
            std::string kind;
            if (!(words >> kind) || !to_wave(kind, l.wave))
                return fail("layer needs a wave: sine, square, saw, triangle or noise");
            std::string kv;
            // Words split at whitespace, so "freq = 440" is an error: the equals sign must touch
            // both sides.
            while (words >> kv) {
                const auto eq = kv.find('=');
                if (eq == std::string::npos)
                    return fail("expected key=value, got " + kv);
                std::string why;
                if (!set_layer_key(l, kv.substr(0, eq), kv.substr(eq + 1), why))
                    return fail(why);
            }
            out.layers.push_back(l);
            continue;
        }
        std::string arg, extra;
        double v = 0.0;
        if (!(words >> arg) || !to_number(arg, v) || (words >> extra))
            return fail(word + " needs one number");
        // Each range is part of the match, so a known name with a bad value, such as peak 0, falls
        // through to the final error.
        if (word == "length" && v > 0.0 && v <= 30.0)
            out.length = v;
        else if (word == "peak" && v <= -1.0 && v >= -40.0)
            out.peak_db = v;
        else if (word == "seed" && v >= 0.0)
            out.seed = static_cast<unsigned>(v);
        else if (word == "loop" && v > 0.0)
            out.loop_fade = v;
        else if (word == "drive" && v > 0.0 && v <= 20.0)
            out.drive = v;
        else
            return fail("unknown setting or value out of range: " + word);
    }
    if (out.layers.empty())
        return fail("no layer");
    // Checked after the last line because length and loop may come in either order. With the
    // default length of 0.5, a loop of 0.25 passes and 0.3 fails.
    if (out.loop_fade * 2.0 > out.length)
        return fail("loop crossfade longer than half the sound");
    return true;
}

}  // namespace sfx
