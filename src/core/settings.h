// Every user setting as a plain int, read from allegro.cfg at start-up and written at exit.
#pragma once

#include <string>

struct game_settings {
    int fullscreen;
    int bit_depth;
    int screen_width;
    int screen_height;
    int update_driver_id;
    int vsync;
    int logic_framerate;
    int max_frame_skip;
    int limit_framerate;
    int display_framerate;
    int reduce_cpu_usage;
    int sound_volume;
    int music_volume;
    int controller_id;
    int hue;
    int saturation;
    int brightness;
    int contrast;
    // Added by the game after the designed ones, each with a System settings row.
    int game_speed;     // percent of real time the battle's tick clock runs at: 100, 85, 70, 55
    int controls_card;  // 1: the card of the controls over a new battle
    int hit_marks;      // 1: the player's fighter flashes when hit, a mark points at the shooter
    int end_figures;    // 1: the battle's figures under the end box
    int opponents;      // opponents of a New Game: 8, 16, 32 or 64 (the designed battle)
};

extern game_settings settings;

// The values a first start uses.
game_settings default_settings();

// Limits of what load_settings accepts from the file; other values become the defaults.
constexpr int MAX_LOGIC_FRAMERATE = 1000;  // ticks per second: the timer counts milliseconds
constexpr int MAX_SCREEN_SIDE = 8192;      // pixels, for screen_width and screen_height
// A settings file larger than this is no settings file: it is treated as missing.
constexpr long long MAX_SETTINGS_FILE_BYTES = 16LL << 20;

// A volume setting as the sound code uses it: 0 to 10 whatever the file holds, so that a
// hand-edited value neither overflows the scaling nor reaches the library out of range.
inline int volume_level(int volume)
{
    return volume < 0 ? 0 : volume > 10 ? 10 : volume;
}

// A hue as the palette uses it: 0 to 360 as they are, anything else wrapped by whole turns
// (370 is 10, -10 is 350), as the colour conversion treats any angle.
inline int hue_degrees(int hue)
{
    if (hue >= 0 && hue <= 360)
        return hue;
    const int wrapped = hue % 360;
    return wrapped < 0 ? wrapped + 360 : wrapped;
}

// Reads every key present in the file; absent keys keep their current values. A tick rate
// outside 1..MAX_LOGIC_FRAMERATE or a screen side outside 1..MAX_SCREEN_SIDE becomes the default,
// a controller_id other than 0 or 1 becomes 0, the keyboard that then steers, and a game speed
// the menu does not offer becomes 100, an opponent count it does not offer 64.
// Anything but a regular file of at most MAX_SETTINGS_FILE_BYTES reads as no file.
void load_settings(const char *path);
// Writes every field, keeping keys the game does not know. At exit the game gives it the path
// of a settings_draft, which is then written back in one piece.
void save_settings(const char *path);

// The settings text with an empty line before every section header that lacks one, so that
// the library adds a missing key inside its own section.
std::string with_sections_separated(const std::string &text);

// Selects the text of the settings file at `path` as the library's current configuration,
// for reading only (nothing is written back). Call between push_config_state and
// pop_config_state.
void use_config_text_of(const char *path);
