// The library's message box (on X11 a separate xmessage program the library waits for) shown
// so that an end signal still ends the program.
#pragma once

// Shows `text` as allegro_message does. A SIGTERM, SIGINT or SIGHUP while the box is up closes
// the box and is then handled as it would have been without one (the program's own handler,
// or the default action).
void show_system_message(const char *text);
