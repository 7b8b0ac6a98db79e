// The built music.it through DUMB, the game's player: it loads, each tune starts
// at its order, stays in its section, is audible and unclipped, and the
// sections last as the game needs (title card 4 s, battle loop at least a minute).
#include <dumb.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChunk = kRate / 100;  // 10 ms per render call
constexpr int kSilentOrder = 11;     // where the one-shot tunes end

struct DuhDeleter {
    void operator()(DUH *duh) const { unload_duh(duh); }
};
struct RendererDeleter {
    void operator()(DUH_SIGRENDERER *sr) const { duh_end_sigrenderer(sr); }
};
using Duh = std::unique_ptr<DUH, DuhDeleter>;
using Renderer = std::unique_ptr<DUH_SIGRENDERER, RendererDeleter>;

Duh load_music()
{
    dumb_register_stdfiles();  // DUMB reads nothing until a file system is registered
    return Duh(dumb_load_it(KESTRAWN_BUILD_DIR "/music.it"));
}

// Renders `seconds` of a tune, recording the order and levels of each 10 ms.
struct Playback {
    std::vector<int> order;   // per chunk
    std::vector<int> row;     // per chunk
    std::vector<double> rms;  // per chunk, full scale = 1
    int peak = 0;             // absolute, 16-bit
    long clipped = 0;         // samples at the 16-bit limits

    double seconds_of(size_t chunk) const { return static_cast<double>(chunk) / 100; }
};

Playback render(DUH *duh, int start_order, double seconds)
{
    Renderer sr(dumb_it_start_at_order(duh, 2, start_order));
    EXPECT_NE(sr, nullptr);
    Playback run;
    if (!sr)
        return run;
    DUMB_IT_SIGRENDERER *it = duh_get_it_sigrenderer(sr.get());
    std::vector<int16_t> buf(kChunk * 2);
    for (int c = 0; c < static_cast<int>(seconds * 100); c++) {
        long got = duh_render(sr.get(), 16, 0, 1.0f, 65536.0f / kRate, kChunk, buf.data());
        double sum = 0;
        for (long i = 0; i < got * 2; i++) {
            int v = buf[i];
            run.peak = std::max(run.peak, std::abs(v));
            run.clipped += (v >= 32767 || v <= -32768);
            sum += (v / 32768.0) * (v / 32768.0);
        }
        run.rms.push_back(got > 0 ? std::sqrt(sum / (got * 2)) : 0);
        run.order.push_back(dumb_it_sr_get_current_order(it));
        run.row.push_back(dumb_it_sr_get_current_row(it));
    }
    return run;
}

double rms_db(const Playback &run, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to && i < run.rms.size(); i++)
        sum += run.rms[i] * run.rms[i];
    return 10 * std::log10(sum / (to - from) + 1e-20);
}

// First chunk at which the position (order, row) goes back: the section loops.
// -1 when it never does.
long first_loop(const Playback &run)
{
    for (size_t i = 1; i < run.order.size(); i++)
        if (run.order[i] < run.order[i - 1] ||
            (run.order[i] == run.order[i - 1] && run.row[i] < run.row[i - 1]))
            return static_cast<long>(i);
    return -1;
}

TEST(MusicModule, LoadsWithDumb)
{
    Duh duh = load_music();
    ASSERT_NE(duh, nullptr) << "cannot load " KESTRAWN_BUILD_DIR
                               "/music.it (is target music_it built?)";
}

// Each tune: its start order, the last order of its section, and whether it is a
// one-shot that ends on the silent order.
struct Tune {
    const char *name;
    int start;
    int last;
    bool one_shot;
};

const Tune kTunes[] = {
    {"title", 0, 0, false},  {"menu", 1, 3, false},  {"battle", 4, 7, false},
    {"victory", 8, 8, true}, {"defeat", 9, 9, true}, {"spare", 10, 10, false},
};

TEST(MusicModule, EveryTuneStaysInItsSectionAudibleAndUnclipped)
{
    Duh duh = load_music();
    ASSERT_NE(duh, nullptr);
    for (const Tune &tune : kTunes) {
        SCOPED_TRACE(tune.name);
        Playback run = render(duh.get(), tune.start, 20.0);
        ASSERT_FALSE(run.order.empty());
        EXPECT_EQ(run.order[0], tune.start);
        for (size_t i = 0; i < run.order.size(); i++) {
            int o = run.order[i];
            bool inside =
                (o >= tune.start && o <= tune.last) || (tune.one_shot && o == kSilentOrder);
            ASSERT_TRUE(inside) << "order " << o << " at " << run.seconds_of(i) << " s";
        }
        // Loud enough to hear from the start, well under full scale.
        EXPECT_GT(rms_db(run, 0, 300), -30.0);
        EXPECT_EQ(run.clipped, 0);
        EXPECT_LT(run.peak, 32000);
    }
}

TEST(MusicModule, SectionLengthsFitTheScreens)
{
    Duh duh = load_music();
    ASSERT_NE(duh, nullptr);

    // The title tune's opening spans the four-second title card before it loops.
    Playback title = render(duh.get(), 0, 10.0);
    long title_loop = first_loop(title);
    ASSERT_GE(title_loop, 0) << "title never loops";
    EXPECT_GE(title.seconds_of(title_loop), 3.8);
    EXPECT_LE(title.seconds_of(title_loop), 6.0);

    // The battle music plays at least a minute before it repeats, and does repeat.
    Playback battle = render(duh.get(), 4, 90.0);
    long battle_loop = first_loop(battle);
    ASSERT_GE(battle_loop, 0) << "battle never loops back";
    EXPECT_EQ(battle.order[battle_loop], 4);
    EXPECT_GE(battle.seconds_of(battle_loop), 60.0);
    auto before_loop = battle.order.begin() + battle_loop;
    for (int o = 4; o <= 7; o++)
        EXPECT_TRUE(std::find(battle.order.begin(), before_loop, o) != before_loop)
            << "battle skips order " << o;

    // Victory and defeat are short and end in silence.
    for (int start : {8, 9}) {
        SCOPED_TRACE(start);
        Playback run = render(duh.get(), start, 20.0);
        auto silent = std::find(run.order.begin(), run.order.end(), kSilentOrder);
        ASSERT_NE(silent, run.order.end()) << "never reaches the silent order";
        size_t at = silent - run.order.begin();
        EXPECT_GE(run.seconds_of(at), 3.0);
        EXPECT_LE(run.seconds_of(at), 15.0);
        EXPECT_LT(rms_db(run, at + 50, run.order.size()), -80.0) << "sound after the end";
    }
}

}  // namespace
