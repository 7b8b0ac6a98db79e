// Names in messages: control characters escaped so that one message stays one line.
#include <gtest/gtest.h>

#include "core/printable_name.h"

// Compares whole printed forms: newline, tab and return get letter escapes, other control bytes \x
// and two uppercase hex digits; a backslash doubles, so a typed \n differs from an escaped
// newline, and UTF-8 letters pass unchanged.
TEST(PrintableName, EscapesControlCharactersAndBackslashesOnly)
{
    const struct {
        // Not const char *: one name holds a NUL, and its explicit length of 9 keeps the bytes
        // after "nul".
        std::string name, printed;
    } cases[] = {
        {"replays/2027-01-15_08-00-00.kreplay", "replays/2027-01-15_08-00-00.kreplay"},
        {"a\nok: 900 ticks", "a\\nok: 900 ticks"},
        {"tab\there\rback", "tab\\there\\rback"},
        {std::string("nul\0bell\a", 9) + "\x1b[2J\x7f", "nul\\x00bell\\x07\\x1B[2J\\x7F"},
        {"C:\\n is not a break", "C:\\\\n is not a break"},
        {"Spielstände/ü.kreplay", "Spielstände/ü.kreplay"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(printable_name(c.name), c.printed);
}
