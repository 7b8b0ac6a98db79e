#!/bin/sh
# Renders a few seconds from each tune's start order with xmp and fails when
# one is silent or clipped. Usage: check_render.sh WAV_LEVELS FILE [SECONDS]
set -u
levels=$1
file=$2
seconds=${3:-6}
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
status=0
for order in 0 1 4 8 9 10; do
    xmp --norc --nocmd -q --start "$order" -t "$seconds" -o "$dir/$order.wav" "$file" >/dev/null 2>&1
    printf 'order %2s: ' "$order"
    "$levels" "$dir/$order.wav" --min-rms -40 || status=1
done
exit $status
