#!/bin/sh
# check-layers on small trees of its own: a clean one passes, and each kind of fault it is there
# to catch fails with the include named (a check that passes the real tree proves nothing alone).
# Usage: check_layers_test.sh CHECK_LAYERS WORK_DIR
set -u
check=$1
work=$2
status=0

# A tree of empty files with the given includes: "FILE INCLUDED..." per argument.
make_tree() {
    rm -rf "$work/src"
    for line in "$@"; do
        # shellcheck disable=SC2086  # the words of the line are the names
        set -- $line
        file=$1
        shift
        mkdir -p "$work/src/$(dirname "$file")"
        : >"$work/src/$file"
        for included in "$@"; do
            echo "#include \"$included\"" >>"$work/src/$file"
        done
    done
}

# expect NAME pass|fail TEXT: runs the check on the tree made last.
expect() {
    out=$("$check" "$work/src" 2>&1)
    rc=$?
    case $2 in
    pass) [ "$rc" -eq 0 ] || { echo "FAIL: $1: refused: $out"; status=1; return; } ;;
    fail) [ "$rc" -ne 0 ] || { echo "FAIL: $1: passed"; status=1; return; } ;;
    esac
    case $out in *"$3"*) echo "ok: $1" ;; *) echo "FAIL: $1: no \"$3\" in: $out"; status=1 ;; esac
}

make_tree 'core/a.h' 'core/a.cpp core/a.h' 'replay/replay.h core/a.h replay/internal/file.h' \
    'replay/internal/file.h core/a.h' 'replay/file.cpp replay/internal/file.h' \
    'shell/main.cpp replay/replay.h core/a.h'
expect 'a clean tree' pass 'no file circle'

make_tree 'core/a.h' 'replay/internal/file.h core/a.h' 'shell/main.cpp replay/internal/file.h'
expect "another room's internal header" fail \
    'src/shell/main.cpp:1 includes "replay/internal/file.h": only replay/'

make_tree 'core/a.h core/b.h' 'core/b.h' 'core/b.cpp core/b.h core/c.h' 'core/c.h core/a.h'
expect 'a circle of three files' fail 'the file include graph has a circle'

make_tree 'shell/tick.h' 'shell/tick.cpp shell/tick.h shell/loop.h' 'shell/loop.h' \
    'shell/loop.cpp shell/loop.h shell/tick.h'
expect 'two files including each other through their .cpp' fail '    shell/tick'

make_tree 'core/a.h shell/main.h' 'shell/main.h'
expect 'an include upwards' fail 'core (layer 0) may include only layers below it'

make_tree 'battle/rules.h display/graphics.h' 'display/graphics.h'
expect 'a headless room using a device' fail 'battle runs battles headless'

exit $status
