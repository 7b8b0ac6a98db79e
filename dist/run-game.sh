#!/bin/bash
# Starts ./kestrawn in the current directory with the arguments given. Without a sound
# card the game runs silent: that is said once here, and ALSA's own error lines about
# the missing card are left out of the game's error output.
# The game replaces this script (exec), so it keeps the launcher's process id, its exit
# status and every signal sent to it; the filter ignores the end signals that reach the
# whole process group (Ctrl+C, a closed terminal), so it stays until the game has saved.
# A standard error nobody reads (2>&1 | true) ends neither this script nor the game.
trap '' PIPE
if grep -q '^ *[0-9]' /proc/asound/cards 2>/dev/null; then
    exec ./kestrawn "$@"
fi
echo "kestrawn: no sound card found; the game runs silent." >&2
exec ./kestrawn "$@" 2> >(trap '' INT HUP TERM; exec grep -v '^ALSA lib ' >&2)
