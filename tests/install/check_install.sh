#!/bin/sh
# make install's tree, checked in a scratch DESTDIR: every file where it belongs and
# nothing else, the desktop entry and the AppStream metainfo pass their validators, the
# man page renders, the launcher names the install, and uninstall takes it all away.
# Usage: check_install.sh CMAKE BUILD_DIR SOURCE_DIR
set -eu
cmake=$1 build=$2 source=$3
scratch=$(mktemp -d /tmp/kestrawn-install-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
# A prefix with a space, a quote and a dollar sign: every path must be quoted on the way.
prefix="/opt/kes trawn's \$game"
root=$scratch/root$prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$scratch/root "$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
    { cat "$scratch/install.log"; fail "cmake --install"; }

(cd "$scratch/root" && find . -type f | sort) >"$scratch/found"
sort >"$scratch/expected" <<LIST
.$prefix/bin/kestrawn
.$prefix/lib/kestrawn/attract.kreplay
.$prefix/lib/kestrawn/game.dat
.$prefix/lib/kestrawn/kestrawn
.$prefix/lib/kestrawn/music.it
.$prefix/lib/kestrawn/run-game
.$prefix/share/applications/io.github.kestrawn.Kestrawn.desktop
.$prefix/share/icons/hicolor/256x256/apps/io.github.kestrawn.Kestrawn.png
.$prefix/share/icons/hicolor/32x32/apps/io.github.kestrawn.Kestrawn.png
.$prefix/share/man/man6/kestrawn.6
.$prefix/share/metainfo/io.github.kestrawn.Kestrawn.metainfo.xml
LIST
diff -u "$scratch/expected" "$scratch/found" || fail "installed files differ from the list"

for f in bin/kestrawn lib/kestrawn/kestrawn lib/kestrawn/run-game; do
    [ -x "$root/$f" ] || fail "$f is not executable"
done
cmp -s "$build/game.dat" "$root/lib/kestrawn/game.dat" || fail "game.dat differs from the build's"
cmp -s "$build/music.it" "$root/lib/kestrawn/music.it" || fail "music.it differs from the build's"

# Icons: PNG at the size their directory names (width and height from the header).
for size in 32 256; do
    icon=$root/share/icons/hicolor/${size}x${size}/apps/io.github.kestrawn.Kestrawn.png
    signature=$(od -An -tx1 -N8 "$icon" | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || fail "icon $size is not a PNG"
    dims=$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' \n' ' ')
    [ "$dims" = " 0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256)) " ] ||
        fail "icon $size has the size bytes$dims"
done

desktop=$root/share/applications/io.github.kestrawn.Kestrawn.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
# Exec= names the installed launcher, quoted and escaped as the desktop entry format wants.
grep -qxF 'Exec="/opt/kes trawn'"'"'s \\$game/bin/kestrawn"' "$desktop" || fail "Exec line: $(grep ^Exec "$desktop")"

# --no-net: the screenshot URLs point at the published repository, not reachable here.
appstreamcli validate --no-net "$root/share/metainfo/io.github.kestrawn.Kestrawn.metainfo.xml" ||
    fail "appstreamcli validate"

page=$(MANWIDTH=80 man --warnings -l "$root/share/man/man6/kestrawn.6" 2>"$scratch/man.err")
[ ! -s "$scratch/man.err" ] || { cat "$scratch/man.err"; fail "man page warnings"; }
for heading in NAME SYNOPSIS DESCRIPTION KEYS SETTINGS FILES "EXIT STATUS"; do
    printf '%s\n' "$page" | grep -qx "$heading" || fail "man page has no $heading section"
done
for key in fullscreen screen_width bit_depth update_driver_id vsync hue logic_framerate \
    max_frame_skip limit_framerate display_framerate reduce_cpu_usage sound_volume \
    music_volume controller_id button0; do
    printf '%s\n' "$page" | grep -q "$key" || fail "man page does not name the setting $key"
done

# The launcher is POSIX sh and points at the install directory of this prefix.
sh -n "$root/bin/kestrawn" || fail "launcher syntax"
grep -qxF "install_dir='/opt/kes trawn'\\''s \$game/lib/kestrawn'" "$root/bin/kestrawn" ||
    fail "launcher install_dir: $(grep ^install_dir "$root/bin/kestrawn")"

DESTDIR=$scratch/root "$cmake" -DPREFIX="$prefix" -P "$source/dist/uninstall.cmake" >/dev/null ||
    fail "uninstall"
left=$(cd "$scratch/root" && find . -type f)
[ -z "$left" ] || fail "left after uninstall: $left"
[ ! -e "$root/lib/kestrawn" ] || fail "lib/kestrawn left after uninstall"
echo "install tree, validators, man page and uninstall: ok"
