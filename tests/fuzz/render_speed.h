// How fast the module library renders a module on this machine: processor time per second
// of sound, to put a figure on a module the watchdog should give up.
#pragma once

#include <string>

namespace fuzz {

// Reads `bytes` with the game's reader and renders the first tune as the game does, until
// `seconds` of sound or a minute of processor time; prints the figures. False when the
// library does not read the module.
bool report_render_speed(const std::string &bytes, double seconds);

}  // namespace fuzz
