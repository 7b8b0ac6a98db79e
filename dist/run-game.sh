#!/bin/sh
# Starts ./kestrawn in the current directory with the arguments given. Without a sound
# card the game runs silent: that is said once here, and ALSA's own error lines about
# the missing card are left out of the game's error output. The game's exit status is kept.
if grep -q '^ *[0-9]' /proc/asound/cards 2>/dev/null; then
    exec ./kestrawn "$@"
fi
echo "kestrawn: no sound card found; the game runs silent." >&2
exec 3>&1
status=$(
    {
        {
            ./kestrawn "$@" 2>&1 1>&3 3>&- 4>&-
            echo "$?" >&4
        } | { grep -v '^ALSA lib ' >&2 3>&- 4>&- || true; }
    } 4>&1
)
exit "$status"
