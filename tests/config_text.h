// Reading a settings file's text back in tests: its keys in order, and the order the game
// saves its own settings in.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

// The key lines of a config text in order, as "SECTION/key".
inline std::vector<std::string> config_keys(const std::string &text)
{
    std::vector<std::string> keys;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[')
            section = line.substr(1, line.find(']') - 1);
        else if (line.find('=') != std::string::npos)
            keys.push_back(section + "/" + line.substr(0, line.find_first_of(" =")));
    }
    return keys;
}

// Every setting, in the order a file written from scratch holds them.
inline const std::vector<std::string> &settings_save_order()
{
    static const std::vector<std::string> order = {
        "GFX/fullscreen",
        "GFX/bit_depth",
        "GFX/screen_width",
        "GFX/screen_height",
        "GFX/update_driver_id",
        "GFX/vsync",
        "GFX/hue",
        "GFX/saturation",
        "GFX/brightness",
        "GFX/contrast",
        "TIMING/logic_framerate",
        "TIMING/max_frame_skip",
        "TIMING/limit_framerate",
        "TIMING/display_framerate",
        "TIMING/reduce_cpu_usage",
        "TIMING/game_speed",
        "SOUND/sound_volume",
        "SOUND/music_volume",
        "CONTROLS/controller_id",
        "HELP/controls_card",
        "HELP/hit_marks",
        "HELP/end_figures",
        "BATTLE/opponents",
    };
    return order;
}

// Every "SECTION/key" of a config text with its value.
inline std::map<std::string, std::string> config_values(const std::string &text)
{
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    std::string line, section;
    auto trim = [](const std::string &s) {
        const size_t a = s.find_first_not_of(" \t\r");
        const size_t b = s.find_last_not_of(" \t\r");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[')
            section = line.substr(1, line.find(']') - 1);
        else if (line.find('=') != std::string::npos)
            values.emplace(section + "/" + trim(line.substr(0, line.find('='))),
                           trim(line.substr(line.find('=') + 1)));
    }
    return values;
}
