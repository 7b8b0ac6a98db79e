// Escaping the control characters of names that messages print.
#include "core/printable_name.h"

#include <cstdio>

std::string printable_name(const std::string &name)
{
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        // Where char is signed, UTF-8 bytes are negative and would pass for control characters
        // below 0x20.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (u < 0x20 || u == 0x7F) {
            // Room for a backslash, x, two hex digits and the terminator: byte 0x1B becomes \x1B.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}
