// Score reader. A score is a list of directives, one per line; indented lines
// continue the directive above them. The format is described in assets/music/song.txt.
#include "score.h"

#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace music {
namespace {

// Turns score text into an IT module in two phases. Reader first groups the lines of a text into
// directives and applies them in order, following includes as it meets them and collecting
// channels, phrases, patterns, orders and settings in its members. build() must come last: it
// renders the patterns the order list uses, so the names inside patterns and orders are looked up
// only once all text is read, while sample names in channels and phrases are checked at once. The
// first mistake ends the work with a ScoreError.
constexpr int kDrumNote = 60;  // "x" plays the sample at C-5, its own pitch

struct Line {
    std::string where;  // file:line
    std::vector<std::string> words;
};

struct Directive {
    Line head;
    std::vector<Line> body;  // indented continuation lines
};

// The defaults describe an empty row, so Step{} doubles as a rest. Only notes 0 to 119 are treated
// as pitches that can be transposed and given a default sample.
struct Step {
    int note = -1;
    std::string sample;  // empty: the channel's (or phrase's) sample
    int volume = -1;
    int command = 0;
    int value = 0;
};

struct Phrase {
    std::string where;
    std::string sample;
    std::vector<Step> steps;
};

struct PatternDef {
    std::string where;
    int rows = 0;
    // 0 means the module's tempo applies; it cannot clash with a real setting because those start
    // at 32.
    int tempo = 0;
    int global = -1;          // the module's global volume from row 0 on; -1 leaves it
    std::vector<Line> lines;  // channel name followed by phrase items
};

struct ChannelDef {
    std::string name;
    std::string sample;
    ItChannel it;
};

struct OrderDef {
    std::string where;
    std::string pattern;
    // Index into the order list to continue from after this entry, or -1 to simply go on.
    int jump = -1;
};

[[noreturn]] void fail(const std::string &where, const std::string &what)
{
    throw ScoreError(where + ": " + what);
}

int to_int(const std::string &where, const std::string &s, int lo, int hi)
{
    size_t used = 0;
    int v = 0;
    try {
        v = std::stoi(s, &used);
    } catch (const std::exception &) {
        fail(where, "expected a number, got '" + s + "'");
    }
    // std::stoi stops quietly at the first character it cannot use, so the consumed length has to
    // match: "12x" parses as 12 but uses two of three characters and is rejected.
    if (used != s.size() || v < lo || v > hi)
        fail(where, "'" + s + "' must be a number from " + std::to_string(lo) + " to " +
                        std::to_string(hi));
    return v;
}

// A comment is a '#' that starts a word; inside a word it is a sharp (C#5).
size_t comment_start(const std::string &line)
{
    // The character before the '#' decides: "C#5" is kept whole, while in "C-5 # intro" the '#'
    // follows a space and cuts the line there.
    for (size_t i = 0; i < line.size(); i++)
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))
            return i;
    return std::string::npos;
}

std::vector<std::string> split(const std::string &text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// "C-5", "F#3": IT note numbers, C-5 = 60. Returns -1 when `s` is no note.
int parse_note(const std::string &s)
{
    static const int semitone[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (s.size() != 3 || s[0] < 'A' || s[0] > 'G' || (s[1] != '-' && s[1] != '#') ||
        !std::isdigit(s[2]))
        return -1;
    // Octaves start at C, so A and B sit at the top of theirs: C-5 is 5 * 12 + 0 = 60, F#3 is 36 +
    // 5 + 1 = 42 and A-4 is 57. B#9 comes to 120, one past the highest note, and is refused.
    int n = (s[2] - '0') * 12 + semitone[s[0] - 'A'] + (s[1] == '#' ? 1 : 0);
    return n < 120 ? n : -1;
}

// One row of a phrase: NOTE or x . ^ =, then any of vNN, :Lhh (effect), and last @sample.
Step parse_step(const std::string &where, const std::string &token)
{
    // The token is cut at each v, ':' or '@'. For "C#5v48:H24@lead" the head is "C#5", then the
    // loop takes volume 48, effect H24 and sample "lead". Note letters are upper case, so they
    // never collide with the 'v' marker.
    size_t end = token.find_first_of("v:@");
    std::string head = token.substr(0, end);
    Step step;
    if (head == "x")
        step.note = kDrumNote;
    else if (head == "^")
        step.note = kNoteOff;
    else if (head == "=")
        step.note = kNoteCut;
    else if (head != ".") {
        step.note = parse_note(head);
        if (step.note < 0)
            fail(where, "'" + token + "' is not a note (C-5, F#3), x, ., ^ or =");
    }
    while (end != std::string::npos) {
        // An instrument name runs to the end of the token.
        size_t next = token[end] == '@' ? std::string::npos : token.find_first_of("v:@", end + 1);
        std::string arg =
            token.substr(end + 1, next == std::string::npos ? std::string::npos : next - end - 1);
        char kind = token[end];
        if (kind == 'v') {
            step.volume = to_int(where, arg, 0, 64);
        } else if (kind == '@') {
            step.sample = arg;
        } else {
            if (arg.size() != 3 || arg[0] < 'A' || arg[0] > 'Z' || !std::isxdigit(arg[1]) ||
                !std::isxdigit(arg[2]))
                fail(where,
                     "effect in '" + token + "' must be a letter and two hex digits, e.g. :H24");
            // Effects are numbered from A = 1, which leaves 0 for no effect; H24 becomes command 8
            // with value 0x24 = 36.
            step.command = arg[0] - 'A' + 1;
            step.value = std::stoi(arg.substr(1), nullptr, 16);
        }
        end = next;
    }
    return step;
}

class Reader {
public:
    explicit Reader(std::vector<ItSample> samples) : samples_(std::move(samples)) {}

    void read_file(const std::string &path, int depth)
    {
        std::ifstream in(path);
        if (!in)
            throw ScoreError(path + ": cannot read");
        std::stringstream text;
        text << in.rdbuf();
        read_text(text.str(), path, directory_of(path), depth);
    }

    void read_text(const std::string &text, const std::string &name, const std::string &dir,
                   int depth)
    {
        // The outermost text has depth 0 and each include adds one, so a file that includes
        // itself, directly or through others, ends in an error instead of endless recursion.
        if (depth > 8)
            throw ScoreError(name + ": includes nested too deeply");
        std::istringstream in(text);
        std::vector<Directive> directives;
        int number = 0;
        for (std::string raw; std::getline(in, raw);) {
            number++;
            // The comment goes before the words are split, so a line holding just a comment counts
            // as blank and does not end the directive above it. Without a comment, npos keeps the
            // whole line.
            std::string body = raw.substr(0, comment_start(raw));
            Line line{name + ":" + std::to_string(number), split(body)};
            if (line.words.empty())
                continue;
            // The line has at least one word here, so raw[0] exists.
            if (std::isspace(static_cast<unsigned char>(raw[0]))) {
                if (directives.empty())
                    fail(line.where, "indented line continues nothing");
                directives.back().body.push_back(line);
            } else {
                directives.push_back({line, {}});
            }
        }
        // Applied only after the whole text is grouped, since a directive needs its indented
        // lines. Included files are processed in place during this loop, so what they define is
        // known to the directives after the include.
        for (const Directive &d : directives)
            apply(d, dir, depth);
    }

    ItModule build();

private:
    static std::string directory_of(const std::string &path)
    {
        size_t slash = path.rfind('/');
        // A bare file name gives ".", and "/song.txt" gives an empty string, which still works
        // because the include path is joined with its own '/'.
        return slash == std::string::npos ? "." : path.substr(0, slash);
    }

    void apply(const Directive &d, const std::string &dir, int depth);
    int sample_number(const std::string &where, const std::string &name) const;
    std::vector<Step> expand(const Line &line, int channel) const;
    ItPattern render(const PatternDef &def, int jump) const;

    std::vector<ItSample> samples_;
    ItModule module_;
    std::vector<ChannelDef> channels_;
    std::map<std::string, Phrase> phrases_;
    std::map<std::string, PatternDef> patterns_;
    std::vector<OrderDef> orders_;
};

void Reader::apply(const Directive &d, const std::string &dir, int depth)
{
    const std::vector<std::string> &w = d.head.words;
    const std::string &where = d.head.where;
    const std::string &what = w[0];
    // n counts the directive word itself, so need(3) demands two arguments and makes w[1] and w[2]
    // valid to read.
    auto need = [&](size_t n) {
        if (w.size() < n)
            fail(where, "'" + what + "' needs " + std::to_string(n - 1) + " argument(s)");
    };
    if (what != "phrase" && what != "pattern" && !d.body.empty())
        fail(d.body[0].where, "only phrases and patterns take indented lines");

    if (what == "song") {
        need(2);
        std::string name;
        for (size_t i = 1; i < w.size(); i++)
            name += (i > 1 ? " " : "") + w[i];
        // Splitting lost the original spacing, so the title is rejoined with single spaces. Quotes
        // are dropped only as a pair; the length test keeps a lone quote from matching as both
        // ends.
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        module_.name = name;
    } else if (what == "tempo") {
        need(2);
        module_.tempo = to_int(where, w[1], 32, 255);
    } else if (what == "speed") {
        need(2);
        module_.speed = to_int(where, w[1], 1, 255);
    } else if (what == "global") {
        need(2);
        module_.global_volume = to_int(where, w[1], 0, 128);
    } else if (what == "mix") {
        need(2);
        module_.mix_volume = to_int(where, w[1], 0, 128);
    } else if (what == "separation") {
        need(2);
        module_.separation = to_int(where, w[1], 0, 128);
    } else if (what == "include") {
        need(2);
        read_file(dir + "/" + w[1], depth + 1);
    } else if (what == "channel") {
        // channel NAME SAMPLE [pan 0..64] [vol 0..64]
        need(3);
        ChannelDef c{w[1], w[2], {}};
        sample_number(where, c.sample);
        for (size_t i = 3; i + 1 < w.size(); i += 2) {
            if (w[i] == "pan")
                c.it.pan = to_int(where, w[i + 1], 0, 64);
            else if (w[i] == "vol")
                c.it.volume = to_int(where, w[i + 1], 0, 64);
            else
                fail(where, "unknown channel setting '" + w[i] + "'");
        }
        // The directive, name and sample make three words and each setting adds two, so a complete
        // line has an odd count. The loop above skips an unpaired last word, which is caught here.
        if (w.size() % 2 == 0)
            fail(where, "channel settings come in pairs: pan N, vol N");
        for (const ChannelDef &other : channels_)
            if (other.name == c.name)
                fail(where, "channel '" + c.name + "' declared twice");
        channels_.push_back(c);
    } else if (what == "phrase") {
        // phrase NAME [@SAMPLE] steps..., continued on indented lines
        need(2);
        Phrase p{where, "", {}};
        size_t first = 2;
        if (w.size() > 2 && w[2][0] == '@') {
            p.sample = w[2].substr(1);
            sample_number(where, p.sample);
            first = 3;
        }
        // Shared by the directive's own line and its continuation lines; `from` skips the leading
        // words, and `at` lets an error name the line the step is on.
        auto take = [&](const std::string &at, const std::vector<std::string> &words, size_t from) {
            for (size_t i = from; i < words.size(); i++) {
                if (words[i] == "|")
                    continue;
                if (words[i][0] == '_' && words[i].size() > 1) {
                    // "_4" adds four empty steps. A lone "_" does not get here and is refused by
                    // parse_step().
                    p.steps.insert(p.steps.end(), to_int(at, words[i].substr(1), 1, 200), Step{});
                    continue;
                }
                Step s = parse_step(at, words[i]);
                if (!s.sample.empty())
                    sample_number(at, s.sample);
                p.steps.push_back(s);
            }
        };
        take(where, w, first);
        for (const Line &l : d.body)
            take(l.where, l.words, 0);
        if (p.steps.empty())
            fail(where, "phrase '" + w[1] + "' is empty");
        if (!phrases_.emplace(w[1], p).second)
            fail(where, "phrase '" + w[1] + "' defined twice");
    } else if (what == "pattern") {
        // pattern NAME ROWS [tempo T] [global G], then indented "CHANNEL items..." lines
        need(3);
        // The body is stored unparsed: its channels and phrases may be declared later in the
        // score, and a pattern that no order uses is never expanded.
        PatternDef p{where, to_int(where, w[2], kMinRows, kMaxRows), 0, -1, d.body};
        for (size_t i = 3; i < w.size(); i += 2) {
            // Each setting is accepted only while still unset, so a repeated one falls through to
            // the error. Global volume tests for -1 because 0 is a valid level.
            if (i + 1 < w.size() && w[i] == "tempo" && !p.tempo)
                p.tempo = to_int(where, w[i + 1], 32, 255);
            else if (i + 1 < w.size() && w[i] == "global" && p.global < 0)
                p.global = to_int(where, w[i + 1], 0, 128);
            else
                fail(where, "pattern NAME ROWS [tempo T] [global G]");
        }
        if (!patterns_.emplace(w[1], p).second)
            fail(where, "pattern '" + w[1] + "' defined twice");
    } else if (what == "order") {
        // order INDEX PATTERN [jump ORDER]
        need(3);
        int index = to_int(where, w[1], 0, 254);
        // The written index must equal the entry's position, so inserting or dropping an order
        // without renumbering is reported rather than silently shifting jump targets.
        if (index != static_cast<int>(orders_.size()))
            fail(where, "order " + w[1] + " listed where order " + std::to_string(orders_.size()) +
                            " comes");
        OrderDef o{where, w[2], -1};
        if (w.size() == 5 && w[3] == "jump")
            o.jump = to_int(where, w[4], 0, 254);
        else if (w.size() != 3)
            fail(where, "order INDEX PATTERN [jump ORDER]");
        orders_.push_back(o);
    } else {
        fail(where, "unknown directive '" + what + "'");
    }
}

// Numbers start at 1 because a cell uses 0 for no sample.
int Reader::sample_number(const std::string &where, const std::string &name) const
{
    for (size_t i = 0; i < samples_.size(); i++)
        if (samples_[i].name == name)
            return static_cast<int>(i) + 1;
    fail(where, "no instrument named '" + name + "'");
}

// A pattern line's items: PHRASE, PHRASE+N / PHRASE-N (transposed), either with *COUNT,
// or _ROWS for a rest.
std::vector<Step> Reader::expand(const Line &line, int channel) const
{
    std::vector<Step> out;
    for (size_t i = 1; i < line.words.size(); i++) {
        std::string item = line.words[i];
        if (item == "|")
            continue;
        if (item[0] == '_') {
            out.insert(out.end(), to_int(line.where, item.substr(1), 1, kMaxRows), Step{});
            continue;
        }
        int count = 1, shift = 0;
        // The count is cut off first, then the transposition: "riff+12*2" gives count 2, then
        // shift 12, and leaves "riff". A phrase whose name contains '+', '-' or '*' therefore
        // cannot be played by that name.
        size_t star = item.find('*');
        if (star != std::string::npos) {
            count = to_int(line.where, item.substr(star + 1), 1, kMaxRows);
            item = item.substr(0, star);
        }
        size_t sign = item.find_first_of("+-");
        if (sign != std::string::npos) {
            // A '+' is skipped, but a '-' stays in the number as its sign.
            shift = to_int(line.where, item.substr(sign + (item[sign] == '+' ? 1 : 0)), -48, 48);
            item = item.substr(0, sign);
        }
        auto found = phrases_.find(item);
        if (found == phrases_.end())
            fail(line.where, "no phrase named '" + item + "'");
        const Phrase &p = found->second;
        for (int n = 0; n < count; n++) {
            // Each step is copied, so transposing it leaves the stored phrase unchanged for later
            // uses.
            for (Step s : p.steps) {
                if (s.note >= 0 && s.note < 120) {
                    s.note += shift;
                    if (s.note < 0 || s.note >= 120)
                        fail(line.where, "'" + line.words[i] + "' transposes a note out of range");
                }
                // The step's own sample wins, then the phrase's, then the channel's. Rests,
                // note-off and note-cut get no default sample.
                if (s.note >= 0 && s.note < 120 && s.sample.empty())
                    s.sample = p.sample.empty() ? channels_[channel].sample : p.sample;
                out.push_back(s);
            }
        }
    }
    return out;
}

ItPattern Reader::render(const PatternDef &def, int jump) const
{
    // Both columns come right after the score's channels and must match the two extra channels
    // that build() appends, in the same order.
    const int control = static_cast<int>(channels_.size());  // tempo and jumps
    const int level = control + 1;                           // global volume
    ItPattern pattern(def.rows, control + 2);
    // Next free row of each channel. Several lines may name the same channel, and each continues
    // where the last stopped: two lines of 32 steps fill rows 0 to 31 and 32 to 63. Rows left over
    // stay empty.
    std::vector<int> filled(channels_.size(), 0);
    for (const Line &line : def.lines) {
        int channel = -1;
        for (size_t c = 0; c < channels_.size(); c++)
            if (channels_[c].name == line.words[0])
                channel = static_cast<int>(c);
        if (channel < 0)
            fail(line.where, "no channel named '" + line.words[0] + "'");
        for (const Step &s : expand(line, channel)) {
            int row = filled[channel]++;
            if (row >= def.rows)
                fail(line.where,
                     "channel '" + line.words[0] + "' runs past row " + std::to_string(def.rows));
            ItCell &cell = pattern.at(row, channel);
            cell.note = s.note;
            cell.sample = s.sample.empty() ? 0 : sample_number(line.where, s.sample);
            cell.volume = s.volume;
            cell.command = s.command;
            cell.value = s.value;
        }
    }
    // Written in every pattern, so a pattern with its own tempo does not pass it on: the next one
    // without a setting returns to the module's tempo. Global volume, by contrast, is written only
    // where it is given.
    ItCell &first = pattern.at(0, control);
    first.command = kCmdTempo;
    first.value = def.tempo ? def.tempo : module_.tempo;
    if (def.global >= 0) {
        // Row 0 of the same pattern: the tune's first notes already sound at its level.
        ItCell &volume = pattern.at(0, level);
        volume.command = kCmdGlobalVolume;
        volume.value = def.global;
    }
    if (jump >= 0) {
        ItCell &last = pattern.at(def.rows - 1, control);
        last.command = kCmdJump;
        last.value = jump;
    }
    return pattern;
}

ItModule Reader::build()
{
    if (channels_.empty())
        throw ScoreError("score declares no channels");
    if (orders_.empty())
        throw ScoreError("score has no order list");
    ItModule m = module_;
    m.samples = samples_;
    for (const ChannelDef &c : channels_)
        m.channels.push_back(c.it);
    m.channels.push_back(ItChannel{});  // control channel, silent
    m.channels.push_back(ItChannel{});  // level channel, silent

    // One IT pattern per (pattern, jump) pair: a jump belongs to the pattern's last row.
    std::map<std::pair<std::string, int>, int> made;
    // Orders that share a pattern and jump share one rendered pattern: A, B, A gives patterns 0
    // and 1 and orders 0, 1, 0. If the second A had a jump, it would be rendered again as pattern
    // 2.
    for (const OrderDef &o : orders_) {
        auto def = patterns_.find(o.pattern);
        if (def == patterns_.end())
            fail(o.where, "no pattern named '" + o.pattern + "'");
        // Checked here rather than on reading, because a jump may point forward to an order that
        // had not been read yet.
        if (o.jump >= static_cast<int>(orders_.size()))
            fail(o.where, "jump to order " + std::to_string(o.jump) + ", past the end of the list");
        auto key = std::make_pair(o.pattern, o.jump);
        auto it = made.find(key);
        if (it == made.end()) {
            it = made.emplace(key, static_cast<int>(m.patterns.size())).first;
            m.patterns.push_back(render(def->second, o.jump));
        }
        m.orders.push_back(static_cast<uint8_t>(it->second));
    }
    m.orders.push_back(kOrderEnd);
    return m;
}

}  // namespace

ItModule score_load(const std::string &path, std::vector<ItSample> samples)
{
    // A fresh Reader for each call keeps the phrases, channels and settings of one score out of
    // the next.
    Reader reader(std::move(samples));
    reader.read_file(path, 0);
    return reader.build();
}

ItModule score_parse(const std::string &text, const std::string &name, const std::string &dir,
                     std::vector<ItSample> samples)
{
    Reader reader(std::move(samples));
    reader.read_text(text, name, dir, 0);
    return reader.build();
}

}  // namespace music
