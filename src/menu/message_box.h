// A small box in the middle of the screen with a message for the player, in the menus' colours.
#pragma once

#include <allegro.h>

#include <string>
#include <vector>

// F12 takes a screenshot on every screen: it never answers a box or ends a show, so a
// player can keep a picture of what the box says.
inline bool is_screenshot_key(int key)
{
    return (key >> 8) == KEY_F12;
}

// Splits `text` at blanks into lines no wider than `width` pixels of `f`; a word wider than
// that stands on its own line.
std::vector<std::string> wrap_text(FONT *f, const std::string &text, int width);

// What every box says under its message: any key answers it.
constexpr const char *MESSAGE_BOX_HINT = "press a key";

// The message, wrapped to fit the target, over a hint line, in a box drawn over whatever the
// target holds.
void draw_message_box(BITMAP *target, const std::string &message,
                      const char *hint = MESSAGE_BOX_HINT);
