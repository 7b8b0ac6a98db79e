// A logout (SIGTERM), Ctrl+C (SIGINT) or a closed terminal (SIGHUP) ends the program the way
// the window's close button does: at the end of the pass, settings and bindings saved.
#pragma once

// Replaces the library's handlers, which end the program at once without saving.
void install_end_signal_handlers();

// A write to a pipe nobody reads (standard error piped into a program that has ended) fails
// with EPIPE instead of ending the program unsaved.
void ignore_broken_pipes();
