#!/bin/bash
# A player's first start: `make run` in a fresh clone, timed to the first drawn frame, under
# an Xvfb of our own. F12 is pressed once the window is there until the first screenshot
# exists; its write time bounds the first frame from above. Each run clones anew, so nothing
# is reused from an earlier build (the compiler and packages on the machine are).
# Usage: bench/first_run.sh [repository] [runs] [revision]; figures go to first_run.txt in
# the current build directory when BUILD is set, else only to standard output.
set -u

REPO=$(cd "${1:-.}" && pwd)
RUNS=${2:-3}
REV=${3:-HEAD}
BUDGET_S=25

for tool in Xvfb xdotool git make; do
    command -v "$tool" >/dev/null || { echo "first_run: $tool missing" >&2; exit 1; }
done

WORK=$(mktemp -d)
XPID=
MAKE_PID=
descendants() { for c in $(pgrep -P "$1"); do echo "$c"; descendants "$c"; done; }
stop_game() {
    [ -n "$MAKE_PID" ] || return
    for p in $(descendants "$MAKE_PID"); do
        [ "$(cat /proc/"$p"/comm 2>/dev/null)" = kestrawn ] && kill "$p" 2>/dev/null
    done
    wait "$MAKE_PID" 2>/dev/null
    MAKE_PID=
}
cleanup() {
    stop_game
    [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

for n in $(seq $((150 + $$ % 100)) 399); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XPID=$!
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
    if [ -e "/tmp/.X11-unix/X$n" ]; then export DISPLAY=":$n"; break; fi
    kill "$XPID" 2>/dev/null; XPID=
done
[ -n "$XPID" ] || { echo "first_run: no X display" >&2; exit 1; }

median() { sort -n | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]}'; }

times=()
for run in $(seq "$RUNS"); do
    clone="$WORK/clone$run"
    git clone -q "$REPO" "$clone" && git -C "$clone" checkout -q "$REV" || exit 1
    t0=$(date +%s%N)
    # A fresh player's make: nothing of ours (a BUILD or make's own flags) leaks into it.
    env -u BUILD -u CMAKE_FLAGS -u JOBS -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
        make -C "$clone" run >"$WORK/make$run.txt" 2>&1 &
    MAKE_PID=$!
    shot="$clone/build/SHOT0000.TGA"
    # Bounded: ten minutes for the build and start. Until the game and both data files are
    # built only file tests run (shell builtins): an xdotool started every few milliseconds
    # through the whole build took processor time from the build it measures.
    started=$SECONDS
    while ((SECONDS - started < 600)); do
        [ -e "$shot" ] && break
        kill -0 "$MAKE_PID" 2>/dev/null || break
        if ! [ -e "$clone/build/kestrawn" ] || ! [ -e "$clone/build/game.dat" ] ||
            ! [ -e "$clone/build/music.it" ]; then
            sleep 0.02
        elif xdotool search --name Kestrawn >/dev/null 2>&1; then
            xdotool key F12 >/dev/null 2>&1
        else
            sleep 0.01
        fi
    done
    if [ -e "$shot" ]; then
        written=$(stat -c '%.9Y' "$shot")
        times+=("$(awk -v w="$written" -v t="$t0" 'BEGIN {printf "%.1f", w - t / 1e9}')")
    else
        echo "first_run: run $run drew no frame; make said: $(tail -5 "$WORK/make$run.txt")" >&2
    fi
    stop_game
    rm -rf "$clone"
done

[ ${#times[@]} -gt 0 ] || { echo "first_run: no run completed" >&2; exit 1; }
median_s=$(printf '%s\n' "${times[@]}" | median)
{
    echo "first start, median of ${#times[@]} clean clones of $REV on $(nproc) cores"
    awk -v m="$median_s" -v b="$BUDGET_S" 'BEGIN {printf "%-34s %10.1f s %10d s %8.3f %s\n", "clean clone make run to 1st frame", m, b, m / b, m <= b ? "ok" : "OVER"}'
    echo "first start runs (s): ${times[*]}"
} | tee ${BUILD:+"$BUILD/first_run.txt"}
