#!/bin/sh
# Plays the game as a player would and records what the mixer sends to the sound card,
# drained at real-time speed: the main menu, then a battle (walking, firing) and a
# screenshot of it. Usage (from the build directory, realtime_sink built):
#   capture_battle.sh OUTDIR [MUSIC_VOLUME]
# OUTDIR receives capture.raw (16-bit unsigned stereo, 44100 Hz), times.txt (when each
# step began, in ms since start-up) and battle.png. Read it with capture_levels.
set -eu
out=$(realpath "$1")
music_volume=${2:-5}
build=$(pwd)
mkdir -p "$out"
run=$(mktemp -d)
display=
for n in $(seq 71 99); do
    [ -e /tmp/.X11-unix/X$n ] || { display=:$n; break; }
done
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
game=
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$run"
}
trap cleanup EXIT
sleep 1

cp kestrawn game.dat music.it "$run"/
printf '[SOUND]\nmusic_volume = %s\n' "$music_volume" >"$run/allegro.cfg"
# 44100 frames of two 16-bit channels a second.
printf 'pcm.!default { type file; slave.pcm "null"; file "|%s %s 176400"; format "raw" }\n' \
    "$build/tools/check/realtime_sink" "$out/capture.raw" >"$run/asound.conf"

cd "$run"
start=$(date +%s%N)
stamp() { echo "$1 $(( ($(date +%s%N) - start) / 1000000 )) ms" >>"$out/times.txt"; }
: >"$out/times.txt"
DISPLAY=$display ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:$run/asound.conf ./kestrawn \
    >/dev/null 2>&1 &
game=$!
key() { DISPLAY=$display xdotool key "$@"; }
hold() { DISPLAY=$display xdotool keydown "$1"; sleep "$2"; DISPLAY=$display xdotool keyup "$1"; }

sleep 2.5
window=$(DISPLAY=$display xdotool search --name Kestrawn | head -1)
DISPLAY=$display xdotool windowfocus "$window" 2>/dev/null || true
stamp title-skipped
key Return                      # the title card goes on to the main menu
sleep 1
stamp menu
sleep 8
stamp new-game
key Return                      # New Game
sleep 4
stamp battle-quiet
sleep 4
stamp walking
hold Up 2
stamp firing
for i in 1 2 3 4 5; do
    hold Control_R 0.05
    sleep 0.8
done
stamp screenshot
hold F12 0.2                    # read once a tick: a bare tap can fall between ticks
sleep 1
stamp end
kill "$game"
wait "$game" 2>/dev/null || true
game=
sleep 0.5
# The last screenshot; its rows come out of convert bottom-up, hence -flip.
for shot in SHOT*.TGA; do
    [ -e "$shot" ] && convert "$shot" -flip "$out/battle.png"
done
echo "captured $(stat -c %s "$out/capture.raw") bytes into $out"
