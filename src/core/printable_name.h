// A name as a message prints it: one message stays one line whatever the name holds.
#pragma once

#include <string>

// `name` with every control character (below 0x20, and 0x7F) written as an escape (\n, \t,
// \r, else \xNN) and a backslash doubled, so that no name breaks a line or poses as an
// escape. Other bytes (UTF-8 names) pass as they are.
std::string printable_name(const std::string &name);
