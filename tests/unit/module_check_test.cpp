// music.it is checked before the module library sees it: damaged modules, and anything
// that is not a plain file, leave the game silent with one line on standard error.
#include <gtest/gtest.h>

#include <aldumb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <chrono>
#include <random>
#include <thread>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "audio/module_check.h"
#include "audio/music.h"
#include "hostile_fixtures.h"
#include "module_maker.h"
#include "temp_dir.h"

namespace {

// Returns the bytes of the built module, read in binary mode so that none are translated. If the
// file cannot be opened the result is an empty string, not an error.
std::string built_module()
{
    std::ifstream in(KESTRAWN_BUILD_DIR "/music.it", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Loads `path` as the game does, polling once a millisecond until the module is read.
void load_and_settle(const char *path)
{
    // The load finishes over later calls of music_poll, so the loop drives it as the game would.
    // It gives up after 10000 polls, at least ten seconds, to keep a stuck load from hanging the
    // test.
    music_load(path);
    for (int waited = 0; !music_settled() && waited < 10000; waited++) {
        music_poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(music_settled());
}

// Loads `path` as the game does; returns what it said on standard error.
std::string load_saying(const std::string &path)
{
    // music_module is a global shared with the other tests, so its value is put aside here and
    // restored at the end.
    DUH *saved = music_module;
    // The capture covers the whole load and not just the call that starts it, since a message may
    // come from any of the polls.
    testing::internal::CaptureStderr();
    load_and_settle(path.c_str());
    const std::string said = testing::internal::GetCapturedStderr();
    // A refused file must leave no module. If one was loaded all the same it is freed here, and
    // the check below still fails because the pointer is not cleared.
    if (music_module)
        unload_duh(music_module);
    EXPECT_EQ(music_module, nullptr) << path;
    music_module = saved;
    return said;
}

// Counts newline characters, so a message without a final newline counts as no line.
size_t lines_in(const std::string &text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

TEST(ModuleCheck, TheBuiltModulePassesAndLoads)
{
    const std::string good = built_module();
    // Catches a missing or empty build product before the checks below give a misleading answer.
    ASSERT_GT(good.size(), 1000u);
    // module_fault returns null for a sound module and otherwise the reason as text. googletest
    // evaluates the streamed message only on failure, when the pointer is not null.
    EXPECT_EQ(module_fault(good), nullptr) << module_fault(good);

    DUH *saved = music_module;
    testing::internal::CaptureStderr();
    load_and_settle(KESTRAWN_BUILD_DIR "/music.it");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(music_module, nullptr);
    if (music_module)
        unload_duh(music_module);
    music_module = saved;
}

TEST(ModuleCheck, DamagedModulesAreRefusedWithOneLine)
{
    temp_dir dir;
    // Each damaged copy is tested twice: by the check on its bytes, and through a file and the
    // game's loader, which must print a single line naming that file.
    for (const hostile::fixture &f : hostile::module_fixtures(built_module())) {
        SCOPED_TRACE(f.name);
        EXPECT_NE(module_fault(f.bytes), nullptr);
        dir.write("music.it", f.bytes);
        const std::string said = load_saying(dir.file("music.it"));
        EXPECT_EQ(lines_in(said), 1u) << said;
        EXPECT_NE(said.find("music.it"), std::string::npos) << said;
    }
}

TEST(ModuleCheck, CutsAtEveryStructureBoundaryAreRefused)
{
    const std::string good = built_module();
    for (size_t at : layout::module_map(good).boundaries) {
        // Cuts one byte before, at and after each boundary, where off-by-one errors would show.
        // For a boundary at 0, at - 1 wraps to the largest size_t, and the size test below drops
        // it. A cut at the full size is dropped too, as it removes nothing.
        for (size_t cut : {at - 1, at, at + 1}) {
            if (cut < good.size()) {
                EXPECT_NE(module_fault(good.substr(0, cut)), nullptr) << "cut at " << cut;
            }
        }
    }
}

TEST(ModuleCheck, OnlyAPlainFileOfSaneSizeIsOpened)
{
    temp_dir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo.it").c_str(), 0644), 0);  // would block an open
    std::filesystem::create_directory(dir.path / "directory.it");
    // The link leads to a device that never ends, so the kind of file has to be judged by what the
    // link points to.
    std::filesystem::create_symlink("/dev/zero", dir.path / "zero.it");
    // The comma operator creates the empty file first and then yields its path. Resizing makes it
    // one byte larger than the limit without writing that much data.
    std::filesystem::resize_file((dir.write("huge.it", ""), dir.path / "huge.it"),
                                 MAX_MODULE_SIZE + 1);
    for (const char *name : {"fifo.it", "directory.it", "zero.it", "huge.it"})
        EXPECT_EQ(lines_in(load_saying(dir.file(name))), 1u) << name;
    EXPECT_EQ(load_saying(dir.file("missing.it")), "") << "a missing module is silent";
}

namespace {

// An instrument whose pitch envelope holds the lowest pitch, over a sample of `c5_speed` Hz,
// slid down by the steepest linear slide on every row.
maker::module falling_pitch(uint32_t c5_speed)
{
    maker::module m = maker::basic(1, 32);
    m.flags |= 4;
    m.tempo = 255;
    m.samples[0].c5_speed = c5_speed;
    maker::instrument in;
    // The byte for -32 is 224 in two's complement. Both nodes hold the same value, at ticks 0 and
    // 100, so the envelope stays at the bottom throughout.
    in.pitch_envelope = {1, {{-32 & 0xFF, 0}, {-32 & 0xFF, 100}}, 0, 0, 0, 0};
    m.instruments.push_back(in);
    constexpr int PITCH_SLIDE_DOWN = 5, STEEPEST_SLIDE = 0xDF;
    for (maker::pattern &p : m.patterns) {
        p.events.clear();
        // Only row 0 of a pattern has a note and an instrument; the -1 fields leave them out. The
        // later rows just slide, so the fall adds up instead of starting afresh.
        for (int row = 0; row < p.rows; row++)
            p.events.push_back({row, 0, row == 0 ? 60 : -1, row == 0 ? 1 : -1, -1, PITCH_SLIDE_DOWN,
                                STEEPEST_SLIDE});
    }
    return m;
}

// The name is used for the trace message, to tell which module failed.
struct named_module {
    std::string name;
    maker::module m;
};

// One feature each, over the basic module: what the format allows and trackers write.
std::vector<named_module> modules_of_every_feature()
{
    using maker::module;
    std::vector<named_module> all;
    for (auto &[name, m] : maker::tracker_modules())
        all.push_back({name, m});
    all.push_back({"basic", maker::basic()});
    module eight = maker::basic();
    eight.samples[0].bits16 = false;
    all.push_back({"8-bit sample", eight});
    module rows = maker::basic(4, 200);
    // Swaps the second pattern for one with a single row, so a long and a very short pattern sit
    // in one song.
    rows.patterns[1] = maker::basic(4, 1).patterns[1];
    all.push_back({"patterns of 200 and 1 rows", rows});
    module effects = maker::basic(8, 32);
    for (maker::event &e : effects.patterns[0].events) {
        // Spreads commands 1 to 26 over the events: row 4, channel 3 gives 1 + 11 % 26 = 12, with
        // the value 4 * 37 + 3 * 11 = 181.
        e.command = 1 + (e.row / 4 * 8 + e.channel) % 26;
        e.value = (e.row * 37 + e.channel * 11) % 256;
    }
    all.push_back({"every effect", effects});
    module column = maker::basic(8, 32);
    // Scales the event's place in the grid, 0 to 63, to the volume range: row 28, channel 7 is
    // place 63 and gives 212, while place 30 gives 100.
    for (maker::event &e : column.patterns[0].events)
        e.volume = (e.row / 4 * 8 + e.channel) * 212 / 63;
    all.push_back({"volume column from 0 to 212", column});
    module notes = maker::basic(4, 32);
    const int special_notes[] = {255, 254, 246, 119, 0};
    for (size_t i = 0; i < notes.patterns[0].events.size(); i++)
        notes.patterns[0].events[i].note = special_notes[i % 5];
    all.push_back({"note off, cut, fade, highest and lowest", notes});
    module masks = maker::basic();
    for (maker::pattern &p : masks.patterns)
        p.repeat_masks = true;
    all.push_back({"repeated masks and values", masks});
    module orders = maker::basic();
    orders.orders.pop_back();  // no end marker
    // The marker 254 goes in as the third order, in the middle of the list, so playback has to
    // step over it.
    orders.orders.insert(orders.orders.begin() + 2, 254);
    all.push_back({"skip marker, no end marker", orders});
    module many = maker::basic();
    // All 256 orders name pattern 3, so the list is long while the patterns stay the same.
    many.orders.assign(256, 3);
    all.push_back({"256 orders", many});
    module loops = maker::basic();
    loops.samples[0].loop_flags = 16 | 32 | 64 | 128;
    loops.samples[0].sustain_begin = 64;
    loops.samples[0].sustain_end = 128;
    all.push_back({"ping-pong loop and sustain loop", loops});
    module flags = maker::basic();
    // The bit 128 is left out: it asks for macros, and this module embeds none, a mismatch that a
    // later test expects to be refused.
    flags.flags = 1 | 2 | 8 | 16 | 32 | 64;
    flags.special = 4 | 16 | 32;
    all.push_back({"every song flag", flags});
    all.push_back({"lowest pitch envelope over a 2000 Hz sample, slid down", falling_pitch(2000)});
    // With linear slides a 1000 Hz sample under this envelope is refused, as a later test shows.
    // Clearing the bit 8 switches to Amiga slides, and the same sample must then pass.
    maker::module amiga = falling_pitch(1000);
    amiga.flags &= ~8;
    all.push_back({"lowest pitch envelope over a 1000 Hz sample, Amiga slides", amiga});
    return all;
}

// Asks DUMB directly, without module_fault in front, whether it can read the bytes. The memory
// file uses the string's own storage, so the string must outlive the read.
bool library_reads(const std::string &bytes)
{
    DUMBFILE *f = dumbfile_open_memory(bytes.data(), static_cast<long>(bytes.size()));
    DUH *module = dumb_read_it_quick(f);
    dumbfile_close(f);
    if (module)
        unload_duh(module);
    return module != nullptr;
}

// Renders `seconds` of the first tune in a child process: false when the child dies (a
// signal, or the sanitizers' report of one).
bool library_renders(const std::string &bytes, double seconds)
{
    // Empties the stdio buffers before the fork, so the child does not start with a copy of output
    // that is still waiting to be written.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        DUMBFILE *f = dumbfile_open_memory(bytes.data(), static_cast<long>(bytes.size()));
        DUH *module = dumb_read_it_quick(f);
        dumbfile_close(f);
        // Bytes the library cannot read count as rendered, since the child did not die. A true
        // result therefore does not prove that the module was loaded.
        if (!module)
            _exit(0);
        DUH_SIGRENDERER *renderer = dumb_it_start_at_order(module, 2, 0);
        std::vector<short> sound(2 * 512);
        // Renders blocks of 512 stereo frames until the time is reached: 2.0 seconds is 88200
        // frames, or 173 calls. A null renderer ends the loop at once.
        for (long frames = 0; renderer && frames < seconds * 44100; frames += 512)
            duh_render(renderer, 16, 0, 1.0f, 65536.0f / 44100, 512, sound.data());
        // _exit skips the exit handlers inherited from the test program, which belong to the
        // parent.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal fails WIFEXITED, and one stopped by a sanitizer's report ends
    // with a nonzero status.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(ModuleCheck, ModulesOfEveryFeaturePassAndPlay)
{
    temp_dir dir;
    // The second player is optional: its checks run only when the shell finds the program.
    const bool openmpt = std::system("command -v openmpt123 >/dev/null 2>&1") == 0;
    for (const named_module &f : modules_of_every_feature()) {
        SCOPED_TRACE(f.name);
        const std::string bytes = maker::write(f.m);
        EXPECT_EQ(module_fault(bytes), nullptr) << module_fault(bytes);
        dir.write("music.it", bytes);
        // Another player of the format takes it as well: the module is valid, not just ours.
        if (openmpt) {
            EXPECT_EQ(
                std::system(
                    ("openmpt123 --info '" + dir.file("music.it") + "' >/dev/null 2>&1").c_str()),
                0);
        }

        DUH *saved = music_module;
        testing::internal::CaptureStderr();
        load_and_settle(dir.file("music.it").c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_NE(music_module, nullptr);
        DUH_SIGRENDERER *renderer = dumb_it_start_at_order(music_module, 2, 0);
        // 8820 stereo frames are 0.2 seconds at 44100 Hz, so a module has to make a sound within
        // that time to pass.
        std::vector<short> sound(2 * 8820);
        duh_render(renderer, 16, 0, 1.0f, 65536.0f / 44100, 8820, sound.data());
        // The renderer reads from the module, so it has to end before the module is unloaded.
        duh_end_sigrenderer(renderer);
        EXPECT_TRUE(std::any_of(sound.begin(), sound.end(), [](short v) { return v != 0; }))
            << "silent";
        unload_duh(music_module);
        music_module = saved;
    }
}

TEST(ModuleCheck, WhatTheLibraryMishandlesIsRefusedWithOneLine)
{
    using maker::module;
    const std::string basic = maker::write(maker::basic());
    const size_t sample = maker::sample_header_offset(basic, 0);
    // Takes the string by value and returns the patched copy, so basic stays intact for the next
    // case.
    const auto changed = [](std::string b, size_t at, int size, uint32_t v) {
        layout::put_le(b, at, size, v);
        return b;
    };
    module two = maker::basic();
    two.patterns[0].events.push_back(two.patterns[0].events[0]);
    // The copied event was appended at the end. Sorting by row moves it into the row of its twin,
    // and the stable sort keeps the other events of a row in their order.
    std::stable_sort(two.patterns[0].events.begin(), two.patterns[0].events.end(),
                     [](const maker::event &a, const maker::event &b) { return a.row < b.row; });
    module old = maker::tracker_modules()[0].second;
    old.compatible_with = 0x0100;
    module macros = maker::basic();
    macros.flags |= 128;  // macros asked for, none embedded
    module compressed = maker::basic();
    compressed.samples[0].compressed = true;
    std::string cut_stream = maker::write(compressed);
    // The field at 0x48 of the sample header is the file offset of the sample data. A compressed
    // block starts with its length in two bytes; halving that makes the block end too early for
    // the samples it must yield.
    const size_t data =
        layout::le(cut_stream, maker::sample_header_offset(cut_stream, 0) + 0x48, 4);
    layout::put_le(cut_stream, data, 2, layout::le(cut_stream, data, 2) / 2);
    module envelope = maker::tracker_modules()[0].second;
    // The second number of a node is its tick, so this envelope runs from tick 10 back to tick 5.
    envelope.instruments[0].volume_envelope.nodes = {{64, 10}, {0, 5}};
    module instrument_number = maker::tracker_modules()[0].second;
    instrument_number.patterns[0].events[0].sample = 3;
    const std::string slid_to_a_standstill = maker::write(falling_pitch(1000));
    module porta = maker::sample_switched_under_the_position(false);
    for (maker::pattern &p : porta.patterns)
        p.events.back() = {2, 0, 60, 2, -1, 7, 0xFF};  // a tone portamento keeps the note

    // reason is a part of the text module_fault must return, so a module refused for some other
    // fault does not pass as the intended case.
    const struct {
        const char *name;
        std::string bytes;
        const char *reason;
    } cases[] = {
        {"stereo sample: the library ends the program",
         changed(basic, sample + 0x12, 1, 1 | 2 | 4 | 16), "stereo"},
        {"sample data before its header: the library reads forwards only",
         changed(basic, sample + 0x48, 4, static_cast<uint32_t>(sample - 100)),
         "before its header"},
        {"two events of one channel in a row: the library writes a file", maker::write(two),
         "two events"},
        {"old instrument format: the library dumps it to standard error", maker::write(old),
         "old format"},
        {"macro flags that disagree: the library complains on standard error", maker::write(macros),
         "disagree"},
        {"compressed block cut short", cut_stream, "compressed"},
        {"envelope ticks going back", maker::write(envelope), "envelope"},
        {"instrument number past the instruments", maker::write(instrument_number),
         "instrument or sample"},
        {"a slow sample slid down under a falling pitch envelope: the library divides by zero",
         slid_to_a_standstill, "pitch envelope"},
        {"the sample column alone switching to a short sample: the library reads past its end",
         maker::write(maker::sample_switched_under_the_position(false)), "switched"},
        {"the same by the instrument column",
         maker::write(maker::sample_switched_under_the_position(true)), "switched"},
        {"the same under a tone portamento", maker::write(porta), "switched"},
    };
    temp_dir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const char *fault = module_fault(c.bytes);
        // This has to stop the test, because building a std::string from a null pointer below
        // would be undefined.
        ASSERT_NE(fault, nullptr);
        EXPECT_NE(std::string(fault).find(c.reason), std::string::npos) << fault;
        dir.write("music.it", c.bytes);
        const std::string said = load_saying(dir.file("music.it"));
        EXPECT_EQ(lines_in(said), 1u) << said;
    }
    // The index 1 means the second row of the table, the data placed before its header, so the
    // order of the rows matters. This check and the next confirm that the library still has the
    // trouble the refusals are there for.
    EXPECT_FALSE(library_reads(cases[1].bytes))
        << "the library takes data before its header after all";
    EXPECT_FALSE(library_renders(slid_to_a_standstill, 2.0))
        << "the library renders a slow sample slid down under the envelope after all";
}

// The generator draws the sample switch under the playing position among its modules, and the
// check refuses each with its one line (that the library misreads them is shown under valgrind
// by the fuzz_switch test).
TEST(ModuleCheck, TheGeneratorsSampleSwitchesAreRefused)
{
    // The seed is fixed, so a failure can be repeated with the same run of modules.
    std::mt19937 random(1);
    temp_dir dir;
    int refused = 0;
    for (int i = 0; i < 60; i++) {
        const std::string bytes = maker::write(maker::random_module(random));
        const char *fault = module_fault(bytes);
        // Modules that pass, or are refused for another reason, are not the subject here and are
        // skipped.
        if (!fault || std::string(fault).find("switched") == std::string::npos)
            continue;
        refused++;
        dir.write("music.it", bytes);
        const std::string said = load_saying(dir.file("music.it"));
        EXPECT_EQ(lines_in(said), 1u) << said;
    }
    // Without this the test would pass even if none of the 60 modules contained such a switch.
    EXPECT_GT(refused, 0);
}

TEST(ModuleCheck, ARefusalByTheLibraryIsSaidInOneLine)
{
    // Macros need an edit history before them, where the library looks for them.
    maker::module m = maker::basic();
    m.flags |= 128;
    m.midi_config = true;
    const std::string bytes = maker::write(m);
    // The module must pass the game's own check and still be turned down by DUMB. That way the
    // line on standard error can come only from the path that handles the library's refusal.
    ASSERT_EQ(module_fault(bytes), nullptr);
    ASSERT_FALSE(library_reads(bytes));
    temp_dir dir;
    dir.write("music.it", bytes);
    const std::string said = load_saying(dir.file("music.it"));
    EXPECT_EQ(lines_in(said), 1u) << said;
    EXPECT_NE(said.find("refused"), std::string::npos) << said;
}
