#!/bin/sh
# Captures mix_capture's sounds from the mixer's output, drained at real-time speed, and
# prints the levels of each step. Usage (from the build directory, with realtime_sink,
# capture_levels and mix_capture built): capture_mix.sh OUTDIR [GAME.DAT]
set -eu
out=$(realpath "$1")
build=$(pwd)
data=$(realpath "${2:-game.dat}")
mkdir -p "$out"
display=
for n in $(seq 71 99); do
    [ -e /tmp/.X11-unix/X$n ] || { display=:$n; break; }
done
Xvfb "$display" -screen 0 640x480x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
printf 'pcm.!default { type file; slave.pcm "null"; file "|%s %s 176400"; format "raw" }\n' \
    "$build/tools/check/realtime_sink" "$out/mix.raw" >"$out/asound.conf"
DISPLAY=$display ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:$out/asound.conf \
    "$build/tools/check/mix_capture" "$data" >/dev/null 2>&1
sleep 0.5
levels=$build/tools/check/capture_levels
echo "ambience alone:"
"$levels" "$out/mix.raw" 0.5 3 | head -1
at=3
for e in 42 43 45 46 47 48 49 50 51 52 53 54 55 56; do
    printf 'effect %s: ' "$e"
    "$levels" "$out/mix.raw" $at $((at + 1)) | head -1
    at=$((at + 1))
done
echo "every effect at once:"
"$levels" "$out/mix.raw" $at $((at + 2)) | head -1
