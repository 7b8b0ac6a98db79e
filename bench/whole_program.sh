#!/bin/bash
# The real program under its own Xvfb: start-up to the first drawn frame, the processor time
# it takes standing in the main menu and in a battle (default settings), and peak resident
# memory over a run with a battle in it. Measured from outside: F12 is pressed until the
# first screenshot file exists (it holds the last drawn frame, so its write time bounds the
# first frame from above), the threads' run time comes from /proc (all of the game's
# threads, the library's own included), and /usr/bin/time -v gives the peak resident set.
# Usage: bench/whole_program.sh [build dir] [runs]; figures go to <build>/whole_program.txt.
set -u

BUILD=$(cd "${1:-build}" && pwd)
RUNS=${2:-5}
STARTUP_BUDGET_MS=300
MEMORY_BUDGET_KIB=$((64 * 1024))
BATTLE_SECONDS=4
MENU_SECONDS=4
# Percent of one core, over the seconds measured.
MENU_CPU_BUDGET=4
BATTLE_CPU_BUDGET=6.5

for tool in Xvfb xdotool /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "whole_program: $tool missing" >&2; exit 1; }
done
for f in kestrawn game.dat music.it; do
    [ -e "$BUILD/$f" ] || { echo "whole_program: $BUILD/$f missing" >&2; exit 1; }
done

WORK=$(mktemp -d)
XPID=
GAME=
cleanup() {
    if [ -n "$GAME" ]; then
        pid=$(pgrep -P "$GAME" -x kestrawn | head -1)
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    fi
    [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
[ -n "${KEEP:-}" ] && trap - EXIT

# A display of our own: the first free number.
for n in $(seq $((150 + $$ % 100)) 399); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XPID=$!
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
    if [ -e "/tmp/.X11-unix/X$n" ]; then export DISPLAY=":$n"; break; fi
    kill "$XPID" 2>/dev/null; XPID=
done
[ -n "$XPID" ] || { echo "whole_program: no X display" >&2; exit 1; }

now_ns() { date +%s%N; }

# Held for a few ticks: the game reads some keys as held state, not from the key buffer.
press() { xdotool keydown "$1" >/dev/null 2>&1; sleep 0.06; xdotool keyup "$1" >/dev/null 2>&1; }

# Run time of all the process's threads so far, in nanoseconds.
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s}'; }

# Each thread: its id, run time in nanoseconds and the times it went to sleep of its own.
threads_now() {
    local t
    # The main thread (its id is the process's) first, then the others by id.
    for t in "$1" $(ls /proc/"$1"/task 2>/dev/null | sort -n | grep -vx "$1"); do
        echo "$t $(awk '{print $1}' "/proc/$1/task/$t/schedstat" 2>/dev/null) $(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/task/$t/status" 2>/dev/null)"
    done
}

# Percent of one core the process took over the next $2 seconds; each thread's share and its
# wake-ups a second (which tell the library's threads apart) are appended to file $3.
cpu_percent() {
    local pid=$1 seconds=$2 r0 r1 t0 t1 before after
    before=$(threads_now "$pid")
    r0=$(run_ns "$pid"); t0=$(now_ns)
    sleep "$seconds"
    r1=$(run_ns "$pid"); t1=$(now_ns)
    after=$(threads_now "$pid")
    awk -v t="$((t1 - t0))" 'NR == FNR {r[$1] = $2; w[$1] = $3; next}
        ($1 in r) {printf "%s%.2f %% (%d/s)", n++ ? ", " : "", 100 * ($2 - r[$1]) / t, ($3 - w[$1]) * 1e9 / t}
        END {print ""}' <(echo "$before") <(echo "$after") >>"$3"
    awk -v r="$((r1 - r0))" -v t="$((t1 - t0))" 'BEGIN {printf "%.2f", 100 * r / t}'
}

median() { sort -n | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]}'; }

startups=()
peaks=()
battle_rss=()
menu_cpu=()
battle_cpu=()
for run in $(seq "$RUNS"); do
    dir="$WORK/run$run"
    mkdir -p "$dir"
    # The game reads game.dat beside its executable and music.it from the current directory.
    cp "$BUILD/kestrawn" "$BUILD/game.dat" "$BUILD/music.it" "$dir/"
    cd "$dir" || exit 1
    # A start that ends before its window shows (the full-screen keyboard grab sometimes
    # fails at once on a fresh X server) is tried again, and said.
    shot=
    for attempt in 1 2 3; do
        rm -f SHOT0000.TGA
        t0=$(now_ns)
        /usr/bin/time -v -o "$dir/time.txt" ./kestrawn >"$dir/stdout.txt" 2>"$dir/stderr.txt" &
        GAME=$!
        for _ in $(seq 2000); do
            if [ -e SHOT0000.TGA ]; then shot=1; break; fi
            kill -0 "$GAME" 2>/dev/null || break
            if xdotool search --name Kestrawn >/dev/null 2>&1; then
                xdotool key F12 >/dev/null 2>&1
            else
                sleep 0.002
            fi
        done
        [ -n "$shot" ] && break
        echo "whole_program: run $run, start $attempt ended early: $(tr -d '\0' <"$dir/stdout.txt" | head -c 200)" >&2
        wait "$GAME" 2>/dev/null
        GAME=
    done
    if [ -z "$shot" ]; then echo "whole_program: run $run: no screenshot" >&2; continue; fi
    written=$(stat -c '%.9Y' SHOT0000.TGA)
    startups+=("$(awk -v w="$written" -v t="$t0" 'BEGIN {printf "%.1f", (w * 1e9 - t) / 1e6}')")

    # F12 also skipped the title: the main menu stands on New Game.
    sleep 0.8
    pid=$(pgrep -P "$GAME" -x kestrawn | head -1)
    [ -n "$pid" ] && menu_cpu+=("$(cpu_percent "$pid" "$MENU_SECONDS" "$WORK/menu_threads.txt")")
    press Return
    sleep 1  # the transition into the battle
    if [ -n "$pid" ]; then
        battle_cpu+=("$(cpu_percent "$pid" "$BATTLE_SECONDS" "$WORK/battle_threads.txt")")
        battle_rss+=("$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")")
    fi
    press Escape  # back to the main menu
    sleep 0.8
    press Escape  # and out
    for _ in $(seq 100); do kill -0 "$GAME" 2>/dev/null || break; sleep 0.05; done
    if kill -0 "$GAME" 2>/dev/null; then
        echo "whole_program: run $run did not exit" >&2
        pid=$(pgrep -P "$GAME" -x kestrawn | head -1)
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    fi
    wait "$GAME" 2>/dev/null
    GAME=
    peaks+=("$(awk -F': ' '/Maximum resident set size/ {print $2}' "$dir/time.txt")")
done

[ ${#startups[@]} -gt 0 ] || { echo "whole_program: no run completed" >&2; exit 1; }
startup=$(printf '%s\n' "${startups[@]}" | median)
peak=$(printf '%s\n' "${peaks[@]}" | median)
rss=$(printf '%s\n' "${battle_rss[@]:-0}" | median)
menu=$(printf '%s\n' "${menu_cpu[@]:-0}" | median)
fight=$(printf '%s\n' "${battle_cpu[@]:-0}" | median)

report="$BUILD/whole_program.txt"
{
    echo "whole program, median of ${#startups[@]} runs under Xvfb"
    printf '%-34s %12s %12s %8s\n' figure median budget ratio
    awk -v m="$startup" -v b="$STARTUP_BUDGET_MS" 'BEGIN {printf "%-34s %9.1f ms %9d ms %8.3f %s\n", "start-up to first frame", m, b, m / b, m <= b ? "ok" : "OVER"}'
    awk -v m="$peak" -v b="$MEMORY_BUDGET_KIB" 'BEGIN {printf "%-34s %8.1f MiB %8d MiB %8.3f %s\n", "peak resident memory, with battle", m / 1024, b / 1024, m / b, m <= b ? "ok" : "OVER"}'
    awk -v m="$rss" -v s="$BATTLE_SECONDS" 'BEGIN {printf "%-34s %8.1f MiB\n", "resident after " s + 1 " s of battle", m / 1024}'
    awk -v m="$menu" -v b="$MENU_CPU_BUDGET" 'BEGIN {printf "%-34s %10.2f %% %10.1f %% %8.3f %s\n", "main menu, CPU of one core", m, b, m / b, m <= b ? "ok" : "OVER"}'
    awk -v m="$fight" -v b="$BATTLE_CPU_BUDGET" 'BEGIN {printf "%-34s %10.2f %% %10.1f %% %8.3f %s\n", "battle, CPU of one core", m, b, m / b, m <= b ? "ok" : "OVER"}'
    echo "start-up runs (ms): ${startups[*]}"
    echo "menu CPU runs (%): ${menu_cpu[*]}"
    echo "battle CPU runs (%): ${battle_cpu[*]}"
    # The main thread first; the library's X11 thread wakes about 1000 times a second, its
    # timer thread at the tick rate.
    echo "menu threads, each run (share, wake-ups):"
    sed 's/^/  /' "$WORK/menu_threads.txt" 2>/dev/null
    echo "battle threads, each run (share, wake-ups):"
    sed 's/^/  /' "$WORK/battle_threads.txt" 2>/dev/null
    echo "peak runs (KiB): ${peaks[*]}"
} | tee "$report"
