// The keyboard's presses as events: queued by the library's low-level callback the moment
// they happen, and handed out per tick as "pressed since the last tick", so that a tap shorter
// than a tick, or one made while the loop was busy, is never lost.
#pragma once

// Sets the library's low-level keyboard callback to key_event_arrived (after
// install_keyboard), and takes it away again.
void key_events_install();
void key_events_remove();

// The callback: a key number, with bit 7 set when the key is let go. Any thread may call it.
void key_event_arrived(int scancode);

// Marks a key as the shell's (F12): its presses wait for key_events_take and never reach a
// tick, so no screen and no binding sees them.
void key_events_own(int key_number);
// Takes one waiting press of a key the shell owns: true when there was one. Looked at in
// every tick, a transition's too.
bool key_events_take(int key_number);
// True for a key the shell owns.
bool key_events_owned(int key_number);

// Starts a logic tick: the presses waiting since the last one become this tick's presses.
void key_events_begin_tick();

// True when the key went down since the tick before this one (a key already down that
// the keyboard repeats is no new press). Valid until the next key_events_begin_tick.
bool key_pressed_this_tick(int key_number);

// At a state change: the presses not yet handed to a tick are older than the change and
// meant for the screen being left, so they are dropped. Later ones reach the next screen.
void key_events_drop_waiting();
