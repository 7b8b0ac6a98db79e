#!/bin/sh
# The library reads past a sample's end when a sample is switched under its playing position:
# valgrind sees it on the module as found and on the generator's own draws given to the library
# unchecked, and sees nothing once the game's check stands in front of it.
# Usage: sample_switch.sh KESTRAWN_FUZZ WORK_DIR
set -u
fuzz=$1
work=$2
mkdir -p "$work"
under_valgrind() { valgrind -q --error-exitcode=74 --trace-children=yes "$fuzz" "$@" 2>/dev/null; }
status=0
"$fuzz" --write-switched "$work/switched.it" || exit 2
found=$(under_valgrind --raw "$work/switched.it" module)
echo "unchecked: $found"
case $found in *"memory error") ;; *) echo "FAIL: the library no longer misreads it"; status=1 ;; esac
checked=$("$fuzz" --one "$work/switched.it" module)
echo "checked: $checked"
case $checked in *": refused") ;; *) echo "FAIL: the check lets it through"; status=1 ;; esac

drawn=$(under_valgrind --unchecked --cases 0 --modules 60 --seed 1 --keep "$work/unchecked" | grep '^built modules')
echo "$drawn"
case $drawn in *"memory error"*) ;; *) echo "FAIL: the generator no longer finds it"; status=1 ;; esac
guarded=$(under_valgrind --cases 0 --modules 60 --seed 1 --keep "$work/checked" | grep '^built modules')
echo "$guarded"
case $guarded in *" 0 failures") ;; *) echo "FAIL: a drawn module gets past the check"; status=1 ;; esac
exit $status
