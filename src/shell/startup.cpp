// Start-up and shut-down, each in its fixed order.
#include "shell/startup.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "audio/music.h"
#include "core/angles.h"
#include "core/paths.h"
#include "core/regular_file.h"
#include "core/settings.h"
#include "core/settings_draft.h"
#include "display/game_data.h"
#include "display/graphics.h"
#include "display/stars.h"
#include "display/system_message.h"
#include "display/transition.h"
#include "input/controller.h"
#include "input/gamepad_controller.h"
#include "input/key_events.h"
#include "input/keyboard_controller.h"
#include "menu/ticker.h"
#include "replay/replay_dir.h"
#include "replay/replays.h"
#include "session/battle_recording.h"
#include "session/battle_session.h"
#include "session/paused_battle.h"
#include "shell/end_signals.h"
#include "shell/main_loop.h"
#include "shell/states.h"

namespace {

const char *const WINDOW_TITLE = "Kestrawn - Velmorth's Tallybrook 2005 Game";

void install_sound_with_voices()
{
    for (int voices = 256; voices > 4; voices /= 2) {
        reserve_voices(voices, 0);
        if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) == 0)
            return;
    }
}

// The library reads allegro.cfg beside the executable by itself while it starts, by name and
// whole into memory. When something other than a usable regular file stands there, it gets an
// empty configuration instead (a configuration set before start-up is the one it keeps).
void keep_library_from_unusable_settings_file()
{
    char executable[PATH_SIZE];
    const ssize_t n = readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (n <= 0)
        return;
    executable[n] = '\0';
    std::string path(executable);
    path = path.substr(0, path.rfind('/') + 1) + "allegro.cfg";
    struct stat entry;
    if (lstat(path.c_str(), &entry) == 0 &&
        !is_regular_file_of_sane_size(path.c_str(), MAX_SETTINGS_FILE_BYTES))
        set_config_file("/dev/null");
}

// The settings file as this run found it, and the settings and bindings it started with: at
// exit only what the run changed is written over the file as it is then.
settings_draft *settings_at_start = nullptr;

void note_settings_at_start()
{
    settings_at_start = settings_draft_open(config_path);
    if (!settings_at_start)
        return;
    const char *path = settings_draft_path(settings_at_start);
    save_settings(path);
    for (controller *c : controllers)
        if (c && c->save_bindings)
            c->save_bindings(c, path);
    settings_draft_mark_start(settings_at_start);
}

}  // namespace

std::string place_player_files()
{
    const file_places places = find_file_places();
    use_file_places(places);
    if (!places.installed)
        return {};
    take_over_earlier_install(places, stderr);
    for (const std::string &dir : {places.config_dir, places.player_dir})
        if (const int error = make_directories(dir))
            std::fprintf(stderr, "kestrawn: could not make %s: %s\n", dir.c_str(),
                         std::strerror(error));
    if (access(".", W_OK) == 0)
        return {};
    char started_in[PATH_SIZE];
    if (!getcwd(started_in, sizeof started_in) || chdir(places.player_dir.c_str()) != 0)
        return {};
    std::fprintf(stderr, "kestrawn: screenshots go to %s (the current directory is not writable)\n",
                 places.player_dir.c_str());
    return started_in;
}

int startup(int first_state_id)
{
    ignore_broken_pipes();
    keep_library_from_unusable_settings_file();
    if (allegro_init() != 0)
        return ERROR_LIBRARY;

    if (!data_path[0])
        place_player_files();

    load_settings(config_path);
    // What a program that ended in the middle of a resume or a save left in the replays.
    undo_stale_paused_claims();
    finish_staged_replays(replay_directory(config_path));
    set_window_title(WINDOW_TITLE);
    LOCK_FUNCTION(close_button_pressed);
    set_close_button_callback(close_button_pressed);
    install_end_signal_handlers();
    set_display_switch_mode(SWITCH_BACKGROUND);

    install_sound_with_voices();
    set_volume(volume_level(settings.sound_volume) * 25, volume_level(settings.music_volume) * 25);

    const int code = setup_graphics();
    if (code != ERROR_NONE) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        show_system_message(("Error: " + std::string(error_text(code)) + "\n").c_str());
        return code;
    }

    if (install_keyboard() != 0) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        show_system_message(
            ("Error installing keyboard: " + std::string(error_text(ERROR_LIBRARY)) + "\n")
                .c_str());
        return ERROR_LIBRARY;
    }
    // Every key event is queued as it comes; F12 is the shell's, for screenshots.
    key_events_install();
    key_events_own(KEY_F12);
    install_joystick(JOY_TYPE_AUTODETECT);

    install_timer();
    LOCK_VARIABLE(logic_ticks);
    LOCK_FUNCTION(timer_tick);
    install_int_ex(timer_tick, BPS_TO_TIMER(settings.logic_framerate));

    std::srand(static_cast<unsigned>(std::time(nullptr)));
    screenshots = screenshot_series_create("SHOT", "TGA");
    fps_counter = frame_counter_create(settings.logic_framerate);

    for (state &s : states)
        s = state{};
    build_angle_tables();
    register_states(first_state_id);

    controllers[0] = create_keyboard_controller(config_path);
    controllers[1] = create_gamepad_controller(config_path);
    note_settings_at_start();
    ticker_init();
    music_load(music_path);
    return ERROR_NONE;
}

void shutdown()
{
    remove_int(timer_tick);
    save_battle_recording();
    keep_paused_battle();
    // The settings, then each controller's bindings, go into one draft written back once.
    settings_draft *draft = settings_at_start;
    settings_at_start = nullptr;
    const char *draft_path = draft ? settings_draft_path(draft) : nullptr;
    if (draft_path)
        save_settings(draft_path);
    screenshot_series_destroy(screenshots);
    screenshots = nullptr;
    frame_counter_destroy(fps_counter);
    fps_counter = nullptr;
    destroy_controller(controllers[0], draft_path);
    controllers[0] = nullptr;
    destroy_controller(controllers[1], draft_path);
    controllers[1] = nullptr;
    if (draft)
        settings_draft_commit(draft, config_path);
    unload_game_data();
    ticker_release();
    if (active_transition) {
        transition_destroy(active_transition);
        active_transition = nullptr;
    }
    end_battle_session();
    if (active_driver.destroy)
        active_driver.destroy();
    release_star_layers();
}
