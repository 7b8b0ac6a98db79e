// asset_check GAME.DAT MUSIC.IT: prints how the built assets sound and look in battle at
// the default settings, and fails (exit 1) when a figure misses its bound below.
//   - every shot, explosion, death and pickup sound stands out of the ambience;
//   - every pickup sound stands out of the battle music;
//   - footsteps sit above the ambience but under the quietest shot;
//   - a busy mix cannot clip; the music is as loud as it can be without clipping;
//   - the fighters' outer edge stands off the floor.
#include <allegro.h>
#include <aldumb.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "audio/music.h"
#include "core/data_objects.h"
#include "core/settings.h"
#include "display/palette.h"

#include "edge_contrast.h"
#include "mixer_gain.h"
#include "module_level.h"
#include "sample_levels.h"

using namespace check;

namespace {

// Bounds (dB unless said otherwise).
constexpr double MIN_EFFECT_OVER_AMBIENCE = 8.0;
constexpr double MIN_FOOTSTEP_OVER_AMBIENCE = 0.0;
constexpr double MIN_PICKUP_OVER_MUSIC = 6.0;  // loudest 50 ms against the battle tune's RMS
constexpr double MAX_MIX_PEAK = 1.0;           // full scale of the mixer's output
constexpr double MAX_MUSIC_PEAK = 1.0;         // at the loudest music setting
constexpr double MIN_MUSIC_PEAK_DB = -1.5;     // the loudest tune reaches this
constexpr double MIN_FIGHTER_EDGE_CONTRAST = 2.0;

// What the game does at default settings.
constexpr int AMBIENCE_VOLUME = 255;  // played directly, never scaled
constexpr int CENTRE_PAN = 128;
constexpr int FLOOR_ENTRY = 2;         // the battlefield's floor colour
constexpr int BUSY_EFFECT_VOICES = 7;  // with the ambience: 8 voices at once
constexpr double TUNE_SECONDS = 80;    // longer than any tune's section

struct named_object {
    int object;
    const char *name;
};

// An object of game.dat with its name from the game's table.
named_object named(int object)
{
    // The arrays below call this before main starts, so the table of names has to be usable during
    // static initialisation.
    return {object, data_objects[object].name};
}

const named_object SHOTS[] = {named(OBJ_SND_FIRE + 0), named(OBJ_SND_FIRE + 1),
                              named(OBJ_SND_FIRE + 2), named(OBJ_SND_FIRE + 3),
                              named(OBJ_SND_FIRE + 4), named(OBJ_SND_FIRE + 5)};
const named_object OTHER_EFFECTS[] = {named(OBJ_SND_EXPLOSION), named(OBJ_SND_AMMO),
                                      named(OBJ_SND_ARMOUR_25), named(OBJ_SND_HEALTH_25),
                                      named(OBJ_SND_HEALTH_1),  named(OBJ_SND_ARMOUR_1),
                                      named(OBJ_SND_WEAPON)};
const named_object PICKUPS[] = {named(OBJ_SND_AMMO),      named(OBJ_SND_ARMOUR_25),
                                named(OBJ_SND_HEALTH_25), named(OBJ_SND_HEALTH_1),
                                named(OBJ_SND_ARMOUR_1),  named(OBJ_SND_WEAPON)};
const named_object FOOTSTEP = named(OBJ_SND_FOOTSTEP);

const named_object FIGHTERS[] = {named(OBJ_OPPONENT),     named(OBJ_OPPONENT + 1),
                                 named(OBJ_OPPONENT + 2), named(OBJ_PLAYER),
                                 named(OBJ_PLAYER + 1),   named(OBJ_PLAYER + 2)};
// These are measured and printed for comparison but have no contrast bound. An entry that is not a
// bitmap still fails.
const named_object OTHER_PICTURES[] = {
    named(OBJ_AMMO_PICKUP + 0),   named(OBJ_AMMO_PICKUP + 1),   named(OBJ_AMMO_PICKUP + 2),
    named(OBJ_AMMO_PICKUP + 3),   named(OBJ_AMMO_PICKUP + 4),   named(OBJ_AMMO_PICKUP + 5),
    named(OBJ_ARMOUR_25),         named(OBJ_ARMOUR_1),          named(OBJ_HEALTH_25),
    named(OBJ_HEALTH_1),          named(OBJ_WEAPON_PICKUP + 0), named(OBJ_WEAPON_PICKUP + 1),
    named(OBJ_WEAPON_PICKUP + 2), named(OBJ_WEAPON_PICKUP + 3), named(OBJ_WEAPON_PICKUP + 4),
    named(OBJ_WEAPON_PICKUP + 5), named(OBJ_BULLET + 0),        named(OBJ_BULLET + 1),
    named(OBJ_BULLET + 2),        named(OBJ_BULLET + 3),        named(OBJ_BULLET + 4),
    named(OBJ_BULLET + 5)};

// Indexed like tune_start_orders, so the two must keep the same order.
const char *const TUNE_NAMES[TUNE_COUNT] = {"title", "menu", "battle", "won", "lost", "spare"};

int failures = 0;

// Counts a failure and carries on, so that one run reports every figure that misses its bound.
// main turns the count into the exit code.
void verdict(bool ok, const char *what)
{
    if (!ok) {
        failures++;
        std::printf("FAIL: %s\n", what);
    }
}

// Gives null when the object is not a sample, which callers must test. The index is not checked
// here: main first makes sure the data file has enough objects.
const SAMPLE *sample_at(DATAFILE *data, int object)
{
    return data[object].type == DAT_SAMPLE ? static_cast<const SAMPLE *>(data[object].dat)
                                           : nullptr;
}

// The loudest 50 ms of an effect at the player's own play volume against the ambience's
// RMS at its volume, both through the same mixer.
double over_ambience(const sample_levels &effect, int play_volume, const sample_levels &ambience)
{
    // Gains common to both sounds cancel out in the ratio. With both volumes at 255, a loudest
    // part of 0.2 against an RMS of 0.05 is a ratio of 4, about 12 dB.
    return decibels(effect.loudest * play_volume / (ambience.rms * AMBIENCE_VOLUME));
}

struct sound_figures {
    // Starts far above any real figure so that the first shot measured replaces it.
    double quietest_shot = 1e9;
    // Peaks of the samples themselves, before any volume. The play volume is applied when the busy
    // mix is added up.
    std::vector<double> effect_peaks;
};

// Each pickup sound's loudest 50 ms at the player's play volume against the battle tune's
// RMS, both in the mixer's output: a pickup must be heard over the music it is taken with.
void check_pickups_over_music(DATAFILE *data, int play_volume, int digital, double music_rms)
{
    const double effect_gain = voice_gain(play_volume, CENTRE_PAN, digital);
    std::printf(
        "\nPickups: loudest 50 ms in-game against the battle tune (in-game RMS %.1f dBFS)\n",
        decibels(music_rms));
    for (const named_object &o : PICKUPS) {
        const SAMPLE *s = sample_at(data, o.object);
        if (!s)
            continue;
        const double over = decibels(measure_sample(*s).loudest * effect_gain / music_rms);
        std::printf("  %-4d %-18s %+6.1f dB\n", o.object, o.name, over);
        verdict(over >= MIN_PICKUP_OVER_MUSIC, "a pickup is not 6 dB over the battle music");
    }
}

double check_sounds(DATAFILE *data, int play_volume, const sample_levels &ambience,
                    sound_figures &figures)
{
    std::printf("\nSounds: loudest %.0f ms at play volume %d against the ambience (RMS %.1f dBFS "
                "at %d)\n",
                LOUDEST_WINDOW_SECONDS * 1000, play_volume, decibels(ambience.rms),
                AMBIENCE_VOLUME);
    std::printf("  %-4s %-18s %9s %9s %9s %12s\n", "obj", "sound", "peak", "rms", "loudest",
                "over amb.");
    // Prints one line of the table and hands back the figure the bounds are checked against, so
    // printing and judging use the same number.
    auto row = [&](const named_object &o, const sample_levels &l) {
        const double over = over_ambience(l, play_volume, ambience);
        std::printf("  %-4d %-18s %9.1f %9.1f %9.1f %+12.1f\n", o.object, o.name, decibels(l.peak),
                    decibels(l.rms), decibels(l.loudest), over);
        return over;
    };
    // The shots come first because the footsteps are compared with the quietest of them at the
    // end.
    for (const named_object &o : SHOTS) {
        const SAMPLE *s = sample_at(data, o.object);
        // A missing sample fails under its own name and is then skipped, leaving the rest of the
        // table to be measured.
        verdict(s != nullptr, o.name);
        if (!s)
            continue;
        const sample_levels l = measure_sample(*s);
        const double over = row(o, l);
        figures.quietest_shot = std::min(figures.quietest_shot, over);
        figures.effect_peaks.push_back(l.peak);
        verdict(over >= MIN_EFFECT_OVER_AMBIENCE, "a shot is not 8 dB over the ambience");
    }
    for (const named_object &o : OTHER_EFFECTS) {
        const SAMPLE *s = sample_at(data, o.object);
        verdict(s != nullptr, o.name);
        if (!s)
            continue;
        const sample_levels l = measure_sample(*s);
        figures.effect_peaks.push_back(l.peak);
        verdict(row(o, l) >= MIN_EFFECT_OVER_AMBIENCE, "an effect is not 8 dB over the ambience");
    }
    const SAMPLE *step = sample_at(data, FOOTSTEP.object);
    verdict(step != nullptr, FOOTSTEP.name);
    if (!step)
        return 0;
    const sample_levels l = measure_sample(*step);
    figures.effect_peaks.push_back(l.peak);
    // The footsteps have to fit between two limits: above 0 dB over the ambience and below the
    // quietest shot, equality failing on both sides.
    const double over = row(FOOTSTEP, l);
    verdict(over > MIN_FOOTSTEP_OVER_AMBIENCE, "footsteps are not above the ambience");
    verdict(over < figures.quietest_shot, "footsteps are not below the quietest shot");
    return over;
}

void check_music_and_mix(DATAFILE *data, DUH *module, int play_volume,
                         const sample_levels &ambience, sound_figures &figures)
{
    const int digital = volume_level(settings.sound_volume) * 25;
    const double music_default = volume_level(settings.music_volume) * 25 / 256.0;
    const double music_loudest = 10 * 25 / 256.0;
    const double centre = voice_gain(AMBIENCE_VOLUME, CENTRE_PAN, digital);  // streams too

    std::printf("\nMusic: DUMB at volume 1, and in the mixer's output at default volumes "
                "(music %.3f, digital %d)\n",
                music_default, digital);
    std::printf("  %-4s %-7s %9s %9s %14s\n", "tune", "name", "peak", "rms", "in-game rms");
    double loudest_peak = 0, music_peak_in_game = 0, battle_rms_in_game = 0;
    for (int t = 0; t < TUNE_COUNT; t++) {
        const tune_levels l = measure_tune(module, tune_start_orders[t], TUNE_SECONDS);
        std::printf("  %-4d %-7s %9.1f %9.1f %14.1f\n", t, TUNE_NAMES[t], decibels(l.peak),
                    decibels(l.rms), decibels(l.rms * music_default * centre));
        loudest_peak = std::max(loudest_peak, l.peak);
        if (t == TUNE_BATTLE)
            battle_rms_in_game = l.rms * music_default * centre;
        music_peak_in_game = std::max(music_peak_in_game, l.peak * music_default * centre);
    }
    std::printf("  ambience in-game rms %.1f dBFS\n", decibels(ambience.rms * centre));
    verdict(loudest_peak * music_loudest <= MAX_MUSIC_PEAK,
            "the music clips at the loudest music setting");
    verdict(decibels(loudest_peak) >= MIN_MUSIC_PEAK_DB, "the music is quieter than it can be");
    check_pickups_over_music(data, play_volume, digital, battle_rms_in_game);

    // Eight voices at their peaks at once, centred, plus the music: a bound on the output.
    std::vector<double> peaks = figures.effect_peaks;
    std::sort(peaks.rbegin(), peaks.rend());
    double busy = ambience.peak * centre + music_peak_in_game;
    for (int i = 0; i < BUSY_EFFECT_VOICES && i < static_cast<int>(peaks.size()); i++)
        busy += peaks[i] * voice_gain(play_volume, CENTRE_PAN, digital);
    std::printf("\nBusy mix: ambience, music and the %d loudest effects at their peaks together: "
                "%.2f of full scale (%.1f dBFS)\n",
                BUSY_EFFECT_VOICES, busy, decibels(busy));
    verdict(busy <= MAX_MIX_PEAK, "a busy mix can clip");
}

void check_pictures(DATAFILE *data)
{
    PALETTE palette;
    build_colour_palette(palette);
    std::printf("\nPalette entries against the floor (entry %d):", FLOOR_ENTRY);
    for (int e = 1; e < 6; e++)
        std::printf(" %d: %.2f", e, contrast_ratio(palette[e], palette[FLOOR_ENTRY]));
    std::printf("\n  %-4s %-20s %6s %6s %10s\n", "obj", "picture", "edge", "shade", "contrast");
    // An object that is not a bitmap fails by name and returns 0.0, so a fighter in that case
    // fails its contrast bound too. The type is tested before the cast to BITMAP.
    auto row = [&](const named_object &o) {
        if (data[o.object].type != DAT_BITMAP) {
            verdict(false, o.name);
            return 0.0;
        }
        const edge_figures f =
            measure_edge(*static_cast<BITMAP *>(data[o.object].dat), palette, FLOOR_ENTRY);
        std::printf("  %-4d %-20s %6d %6.2f %10.2f\n", o.object, o.name, f.edge_pixels,
                    f.mean_shade, f.edge_contrast);
        return f.edge_contrast;
    };
    for (const named_object &o : FIGHTERS)
        verdict(row(o) >= MIN_FIGHTER_EDGE_CONTRAST, "a fighter's edge blends into the floor");
    // The result is dropped on purpose: these rows are for reading only.
    for (const named_object &o : OTHER_PICTURES)
        row(o);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s GAME.DAT MUSIC.IT\n", argv[0]);
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 2;
    DATAFILE *data = load_datafile(argv[1]);
    dumb_register_stdfiles();
    DUH *module = dumb_load_it(argv[2]);
    if (!data || !module) {
        std::fprintf(stderr, "cannot read %s\n", !data ? argv[1] : argv[2]);
        return 2;
    }
    int count = 0;
    while (data[count].type != DAT_END)
        count++;
    if (count < DATA_OBJECT_COUNT || !sample_at(data, OBJ_SND_AMBIENCE)) {
        std::fprintf(stderr, "%s holds %d objects, or no ambience\n", argv[1], count);
        return 2;
    }

    const int play_volume = 255 * volume_level(settings.sound_volume) / 10;
    const sample_levels ambience = measure_sample(*sample_at(data, OBJ_SND_AMBIENCE));
    sound_figures figures;
    check_sounds(data, play_volume, ambience, figures);
    check_music_and_mix(data, module, play_volume, ambience, figures);
    check_pictures(data);

    unload_datafile(data);
    unload_duh(module);
    std::printf("\n%s\n", failures ? "asset check FAILED" : "asset check passed");
    return failures ? 1 : 0;
}
