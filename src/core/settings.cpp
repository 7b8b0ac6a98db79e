// The settings record and its load and save through the library's config calls.
#include "core/settings.h"

#include <allegro.h>

#include "core/regular_file.h"

#include <cstdio>
#include <string>

game_settings default_settings()
{
    game_settings s{};
    s.fullscreen = 1;
    s.bit_depth = 8;
    s.screen_width = 640;
    s.screen_height = 480;
    s.update_driver_id = 1;
    s.vsync = 0;
    s.logic_framerate = 100;
    s.max_frame_skip = 5;
    s.limit_framerate = 1;
    s.display_framerate = 0;
    s.reduce_cpu_usage = 1;
    s.sound_volume = 5;
    s.music_volume = 5;
    s.controller_id = 0;
    s.hue = 50;
    s.saturation = 96;
    s.brightness = 64;
    s.contrast = 144;
    return s;
}

game_settings settings = default_settings();

namespace {

struct setting_key {
    const char *section;
    const char *key;
    int game_settings::*field;
};

// Load order.
constexpr setting_key load_order[] = {
    {"GFX", "fullscreen", &game_settings::fullscreen},
    {"GFX", "bit_depth", &game_settings::bit_depth},
    {"GFX", "screen_width", &game_settings::screen_width},
    {"GFX", "screen_height", &game_settings::screen_height},
    {"GFX", "update_driver_id", &game_settings::update_driver_id},
    {"GFX", "vsync", &game_settings::vsync},
    {"GFX", "hue", &game_settings::hue},
    {"GFX", "saturation", &game_settings::saturation},
    {"GFX", "brightness", &game_settings::brightness},
    {"GFX", "contrast", &game_settings::contrast},
    {"TIMING", "logic_framerate", &game_settings::logic_framerate},
    {"TIMING", "limit_framerate", &game_settings::limit_framerate},
    {"TIMING", "max_frame_skip", &game_settings::max_frame_skip},
    {"TIMING", "display_framerate", &game_settings::display_framerate},
    {"TIMING", "reduce_cpu_usage", &game_settings::reduce_cpu_usage},
    {"SOUND", "sound_volume", &game_settings::sound_volume},
    {"SOUND", "music_volume", &game_settings::music_volume},
    {"CONTROLS", "controller_id", &game_settings::controller_id},
};

// Save order: TIMING writes max_frame_skip before limit_framerate.
constexpr setting_key save_order[] = {
    {"GFX", "fullscreen", &game_settings::fullscreen},
    {"GFX", "bit_depth", &game_settings::bit_depth},
    {"GFX", "screen_width", &game_settings::screen_width},
    {"GFX", "screen_height", &game_settings::screen_height},
    {"GFX", "update_driver_id", &game_settings::update_driver_id},
    {"GFX", "vsync", &game_settings::vsync},
    {"GFX", "hue", &game_settings::hue},
    {"GFX", "saturation", &game_settings::saturation},
    {"GFX", "brightness", &game_settings::brightness},
    {"GFX", "contrast", &game_settings::contrast},
    {"TIMING", "logic_framerate", &game_settings::logic_framerate},
    {"TIMING", "max_frame_skip", &game_settings::max_frame_skip},
    {"TIMING", "limit_framerate", &game_settings::limit_framerate},
    {"TIMING", "display_framerate", &game_settings::display_framerate},
    {"TIMING", "reduce_cpu_usage", &game_settings::reduce_cpu_usage},
    {"SOUND", "sound_volume", &game_settings::sound_volume},
    {"SOUND", "music_volume", &game_settings::music_volume},
    {"CONTROLS", "controller_id", &game_settings::controller_id},
};

} // namespace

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
    for (const setting_key &k : load_order)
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

// The library adds a key missing from a section at the section's first empty line, or at
// the end of the file when the section has none, where it would land in another section
// and be lost. So every section header gets an empty line before it; nothing else changes,
// and a file that needs nothing (as the game writes them) is not touched.
void separate_sections(const char *path)
{
    std::string text;
    if (read_regular_file(path, MAX_SETTINGS_FILE_BYTES, text) != file_state::readable)
        return;

    std::string out;
    out.reserve(text.size() + 64);
    bool changed = false, first = true;
    std::string previous;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, (end == std::string::npos ? text.size() : end) - start);
        if (!first && is_section_header(line) && !is_empty_line(previous)) {
            out += '\n';
            changed = true;
        }
        out.append(text, start, next - start);
        previous = line;
        first = false;
        start = next;
    }
    if (!changed)
        return;
    if (std::FILE *f = std::fopen(path, "wb")) {
        std::fwrite(out.data(), 1, out.size(), f);
        std::fclose(f);
    }
}

} // namespace

void save_settings(const char *path)
{
    separate_sections(path);
    push_config_state();
    set_config_file(path);
    for (const setting_key &k : save_order)
        set_config_int(k.section, k.key, settings.*k.field);
    pop_config_state();
}
