// The settings record and its load and save through the library's config calls.
#include "core/settings.h"

#include <allegro.h>

#include "core/game_speed.h"
#include "core/opponent_count.h"
#include "core/regular_file.h"
#include "core/write_all.h"

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct setting_key {
    const char *section;
    const char *key;
    int game_settings::*field;
    int default_value;
};

// Every setting in the order the file is written; loading reads them in the same order.
constexpr setting_key setting_keys[] = {
    {"GFX", "fullscreen", &game_settings::fullscreen, 1},
    {"GFX", "bit_depth", &game_settings::bit_depth, 8},
    {"GFX", "screen_width", &game_settings::screen_width, 640},
    {"GFX", "screen_height", &game_settings::screen_height, 480},
    {"GFX", "update_driver_id", &game_settings::update_driver_id, 1},
    {"GFX", "vsync", &game_settings::vsync, 0},
    {"GFX", "hue", &game_settings::hue, 50},
    {"GFX", "saturation", &game_settings::saturation, 96},
    {"GFX", "brightness", &game_settings::brightness, 64},
    {"GFX", "contrast", &game_settings::contrast, 144},
    {"TIMING", "logic_framerate", &game_settings::logic_framerate, 100},
    {"TIMING", "max_frame_skip", &game_settings::max_frame_skip, 5},
    {"TIMING", "limit_framerate", &game_settings::limit_framerate, 1},
    {"TIMING", "display_framerate", &game_settings::display_framerate, 0},
    {"TIMING", "reduce_cpu_usage", &game_settings::reduce_cpu_usage, 1},
    {"SOUND", "sound_volume", &game_settings::sound_volume, 5},
    {"SOUND", "music_volume", &game_settings::music_volume, 5},
    {"CONTROLS", "controller_id", &game_settings::controller_id, 0},
    {"TIMING", "game_speed", &game_settings::game_speed, 100},
    {"HELP", "controls_card", &game_settings::controls_card, 1},
    {"HELP", "hit_marks", &game_settings::hit_marks, 1},
    {"HELP", "end_figures", &game_settings::end_figures, 1},
    {"BATTLE", "opponents", &game_settings::opponents, DEFAULT_OPPONENTS},
};

static_assert(sizeof setting_keys / sizeof setting_keys[0] == sizeof(game_settings) / sizeof(int),
              "every field of the settings record has its key");

}  // namespace

game_settings default_settings()
{
    game_settings s{};
    for (const setting_key &k : setting_keys)
        s.*k.field = k.default_value;
    return s;
}

game_settings settings = default_settings();

void use_config_text_of(const char *path)
{
    // The library would open the name itself, blocking on a FIFO and reading a device or a
    // huge file whole: it gets the text of a checked regular file, or nothing.
    std::string text;
    if (read_regular_file(path, MAX_SETTINGS_FILE_BYTES, text) != file_state::readable)
        text.clear();
    set_config_data(text.data(), static_cast<int>(text.size()));
}

void load_settings(const char *path)
{
    push_config_state();
    use_config_text_of(path);
    for (const setting_key &k : setting_keys)
        settings.*k.field = get_config_int(k.section, k.key, settings.*k.field);
    pop_config_state();

    // Values the program cannot run with are replaced by their defaults, and saved as such.
    // The tick rate divides the timer rate and sizes the frame counter: zero or less divides
    // by zero; above the timer's millisecond resolution the period becomes 0 and the game
    // waits for a tick that never comes (and durations in ticks overflow).
    const game_settings defaults = default_settings();
    if (settings.logic_framerate <= 0 || settings.logic_framerate > MAX_LOGIC_FRAMERATE)
        settings.logic_framerate = defaults.logic_framerate;
    // The window system refuses a size of 0 or one beyond its 16-bit limits, and ends the
    // program when asked for one; sizes far beyond any screen only exhaust memory.
    if (settings.screen_width <= 0 || settings.screen_width > MAX_SCREEN_SIDE)
        settings.screen_width = defaults.screen_width;
    if (settings.screen_height <= 0 || settings.screen_height > MAX_SCREEN_SIDE)
        settings.screen_height = defaults.screen_height;
    // Only 0 (keyboard) and 1 (gamepad) name a controller; anything else steers with the
    // keyboard, so that is what the menu shows and what is saved.
    if (settings.controller_id != 0 && settings.controller_id != 1)
        settings.controller_id = 0;
    // The menu shows only the speeds it offers; a speed of 0 or less would stop the clock.
    if (game_speed_index(settings.game_speed) < 0)
        settings.game_speed = defaults.game_speed;
    if (opponent_count_index(settings.opponents) < 0)
        settings.opponents = defaults.opponents;
}

namespace {

bool is_section_header(const std::string &line)
{
    const size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] == '[';
}

bool is_empty_line(const std::string &line)
{
    return line.empty() || line == "\r";
}

}  // namespace

// The library adds a key missing from a section at the section's first empty line, or at
// the end of the file when the section has none, where it would land in another section
// and be lost. So every section header gets an empty line before it; nothing else changes,
// and a file that needs nothing (as the game writes them) is returned as it is.
std::string with_sections_separated(const std::string &text)
{
    std::string out;
    out.reserve(text.size() + 64);
    bool first = true;
    std::string previous;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        const std::string line =
            text.substr(start, (end == std::string::npos ? text.size() : end) - start);
        if (!first && is_section_header(line) && !is_empty_line(previous))
            out += '\n';
        out.append(text, start, next - start);
        previous = line;
        first = false;
        start = next;
    }
    return out;
}

namespace {

// Rewrites the file at `path` with its sections separated, when they need it.
void separate_sections(const char *path)
{
    std::string text;
    if (read_regular_file(path, MAX_SETTINGS_FILE_BYTES, text) != file_state::readable)
        return;
    const std::string out = with_sections_separated(text);
    if (out == text)
        return;
    const int fd = open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return;
    write_all(fd, out.data(), out.size());
    close(fd);
}

}  // namespace

void save_settings(const char *path)
{
    separate_sections(path);
    push_config_state();
    set_config_file(path);
    for (const setting_key &k : setting_keys)
        set_config_int(k.section, k.key, settings.*k.field);
    pop_config_state();
}
