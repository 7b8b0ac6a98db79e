#!/bin/sh
# Fails unless the named reader (openmpt or xmp) loads the module as an IT
# file with samples and orders and reports no error.
# Usage: check_reader.sh openmpt|xmp FILE
set -u
reader=$1
file=$2
[ -s "$file" ] || { echo "missing module: $file"; exit 1; }
case "$reader" in
openmpt)
    out=$(openmpt123 --info "$file" 2>&1) || { echo "$out"; exit 1; }
    want_type='^Type\.*: it '
    want_samples='^Samples\.*: [1-9]'
    want_orders='^Orders\.*: [1-9]'
    ;;
xmp)
    out=$(xmp --norc --load-only "$file" 2>&1) || { echo "$out"; exit 1; }
    want_type='^Module type *: Impulse Tracker'
    want_samples='^Samples *: [1-9]'
    want_orders='^Module length *: [1-9]'
    ;;
*)
    echo "unknown reader: $reader"; exit 2 ;;
esac
echo "$out"
if echo "$out" | grep -qi -e 'error' -e 'unrecognized' -e 'warning'; then
    echo "FAIL: $reader reported a problem"; exit 1
fi
for want in "$want_type" "$want_samples" "$want_orders"; do
    echo "$out" | grep -q "$want" || { echo "FAIL: $reader output lacks /$want/"; exit 1; }
done
echo "OK: $reader accepts $file"
