// --verify and --info: a replay judged or described without a screen.
#include "shell/replay_commands.h"

#include <allegro.h>

#include <cerrno>
#include <cinttypes>
#include <ctime>
#include <string>

#include "battle/battle_runner.h"
#include "core/angles.h"
#include "core/data_objects.h"
#include "core/paths.h"
#include "core/printable_name.h"
#include "core/settings.h"
#include "display/data_check.h"
#include "replay/replays.h"
#include "shell/command_line.h"
#include "world/world.h"

namespace {

// The hash of the game.dat in use: 0 with the stand-in pictures.
uint64_t data_in_use_hash = 0;

// Any value other than GAME_WON and GAME_LOST reads as "still running", including an unexpected
// one from a file's header.
const char *result_word(int result)
{
    return result == GAME_WON ? "won" : result == GAME_LOST ? "lost" : "still running";
}

std::string kills_text(unsigned kills)
{
    return std::to_string(kills) + (kills == 1 ? " kill" : " kills");
}

// Compares the header with data_in_use_hash, so that must be set before either command runs. The
// caller picks the stream the warning goes to.
void warn_identity(const replay_header &h, FILE *err)
{
    const std::string warning = replay_identity_warning(h, data_in_use_hash);
    if (!warning.empty())
        std::fprintf(err, "warning: %s\n", warning.c_str());
}

}  // namespace

// Returns the program's exit status: 0 when the replay agrees, 1 when it goes out of sync, 2 when
// it cannot be read or its battle cannot be created.
int verify_replay_command(const char *path, FILE *out, FILE *err)
{
    replay r;
    std::string message;
    // other_rules fails here too: such a replay can be described by replay_info_command but not
    // played for a verdict.
    if (read_replay_file(path, r, message) != replay_status::ok) {
        std::fprintf(err, "kestrawn: %s: %s\n", printable_name(path).c_str(), message.c_str());
        return 2;
    }
    warn_identity(r.header, err);
    const replay_verdict v = verify_replay(r);
    if (!v.created) {
        std::fprintf(err, "kestrawn: %s: %s\n", printable_name(path).c_str(), v.why.c_str());
        return 2;
    }
    // A negative tick means no disagreement was found; tick 0 is a real one.
    if (v.desync_tick >= 0) {
        if (v.disagreement.empty())
            std::fprintf(out, "out of sync at tick %d\n", v.desync_tick);
        else
            std::fprintf(out, "out of sync at tick %d: %s\n", v.desync_tick,
                         v.disagreement.c_str());
        return 1;
    }
    const int rate = static_cast<int>(r.header.logic_framerate);
    // Ticks count from 0, so a battle that ended in tick 599 lasted 600 ticks. Without an end
    // tick, the time is that of all the ticks played.
    const int at = v.end_tick >= 0 ? v.end_tick + 1 : v.ticks;
    std::fprintf(out, "ok: %d ticks, %s at %s, %s\n", v.ticks, result_word(v.result),
                 battle_time(at, rate).c_str(), kills_text(static_cast<unsigned>(v.kills)).c_str());
    return 0;
}

int replay_info_command(const char *path, FILE *out, FILE *err)
{
    replay r;
    std::string message;
    const replay_status status = read_replay_file(path, r, message);
    // The header is filled in under other_rules as well, so its report goes on and closes with the
    // reason it cannot be played.
    if (status != replay_status::ok && status != replay_status::other_rules) {
        std::fprintf(err, "kestrawn: %s: %s\n", printable_name(path).c_str(), message.c_str());
        return 2;
    }
    const replay_header &h = r.header;
    const int rate = static_cast<int>(h.logic_framerate);
    char when[64] = "unknown";
    const time_t at = static_cast<time_t>(h.recorded_at);
    struct tm utc;
    // gmtime_r returns null when the year does not fit, as a damaged header could cause; `when`
    // then keeps "unknown".
    if (gmtime_r(&at, &utc))
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
    // The same step from tick index to length as in verify_replay_command, here from the header's
    // figures alone, with nothing played.
    const int end_at = h.end_tick >= 0 ? h.end_tick + 1 : static_cast<int>(h.tick_count);

    std::fprintf(out, "rules version: %" PRIu32 "\n", h.rules_version);
    std::fprintf(out, "build: %s\n", h.build_id.c_str());
    std::fprintf(out, "data hash: %016" PRIx64 "\n", h.data_hash);
    std::fprintf(out, "seed: %" PRIu32 "\n", h.seed);
    std::fprintf(out, "opponents: %" PRIu32 "\n", h.opponents);
    std::fprintf(out, "pilot: %s\n",
                 h.pilot == replay_pilot::player ? "the player" : "the opponents' routine");
    std::fprintf(out, "tick rate: %d per second\n", rate);
    std::fprintf(out, "ticks: %" PRIu32 " (%s)\n", h.tick_count,
                 battle_time(static_cast<int>(h.tick_count), rate).c_str());
    std::fprintf(out, "result: %s at %s\n", result_word(static_cast<int>(h.result)),
                 battle_time(end_at, rate).c_str());
    std::fprintf(out, "kills: %" PRIu32 "\n", h.kills);
    // REPLAY_NOT_FALLEN is a marker and not a count, so the line is left out instead of printing
    // it.
    if (h.outlasted != REPLAY_NOT_FALLEN)
        std::fprintf(out, "outlasted: %" PRId32 " of %" PRIu32 "\n", h.outlasted, h.opponents);
    if (h.taken_over_at == REPLAY_NOT_TAKEN_OVER)
        std::fprintf(out, "taken over: no\n");
    else
        std::fprintf(out, "taken over: at %s (tick %" PRId32 ")\n",
                     battle_time(h.taken_over_at, rate).c_str(), h.taken_over_at);
    std::fprintf(out, "recorded at: %s\n", when);
    std::fprintf(out, "final checksum: %016" PRIx64 "\n", h.final_checksum);
    // `message` still holds what read_replay_file said about the rules. Otherwise the identity
    // warning joins the report on `out`, where verifying sends it to `err`.
    if (status == replay_status::other_rules)
        std::fprintf(out, "cannot be played here: %s\n", message.c_str());
    else
        warn_identity(h, out);
    return 0;
}

// Starts the library without a system driver, finds and hashes the data file, then runs one of the
// two commands and returns its exit status. Any action other than ACTION_INFO is verified.
int run_headless_replay_command(int action, const char *path)
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "kestrawn: the library could not start\n");
        return 2;
    }
    // game.dat beside the program or in the installed data directory, wherever it is started.
    use_file_places(find_file_places());
    // The library's loader crashes on a damaged file: only a sound one is given to it.
    const bool usable = data_file_is_sound(data_path);
    // A failed hash is set back to 0, the value that stands for no data file in use.
    if (usable && !hash_data_file(data_path, data_in_use_hash))
        data_in_use_hash = 0;
    // The report needs only the hash, so it returns before the settings, angle tables and data
    // objects are set up.
    if (action == ACTION_INFO)
        return replay_info_command(path, stdout, stderr);

    // Defaults are used instead of the player's saved settings, so personal choices do not enter
    // into the verdict.
    settings = default_settings();
    build_angle_tables();
    // With COLORCONV_NONE the library keeps bitmaps in their stored colour depth while loading;
    // the previous mode is put back straight afterwards.
    const int conversion = get_color_conversion();
    set_color_conversion(COLORCONV_NONE);
    // An unusable file becomes a null path, and the verification still goes ahead, with the hash
    // left at 0.
    game_data = battle_load_data(usable ? data_path : nullptr);
    set_color_conversion(conversion);
    const int status = verify_replay_command(path, stdout, stderr);
    // The data must stay loaded until the verdict is in; the global is then cleared so that it
    // does not point at freed objects.
    battle_free_data(game_data);
    game_data = nullptr;
    return status;
}
