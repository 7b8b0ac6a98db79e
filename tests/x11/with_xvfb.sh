#!/bin/sh
# Runs a command on an X server of its own. The server picks a free display itself and names
# it (-displayfd), so suites started side by side never race for a display number.
# Usage: with_xvfb.sh COMMAND [ARG...]
set -u
dir=$(mktemp -d /tmp/kestrawn-xvfb-XXXXXX)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
tries=0
while [ ! -s "$dir/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "with_xvfb: the X server did not start" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    sleep 0.1
done
DISPLAY=:$(head -n 1 "$dir/display") "$@"
