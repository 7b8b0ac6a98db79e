#!/bin/sh
# make install's tree, checked in a scratch DESTDIR: under /usr the games layout, under a
# prefix with a space, a quote and a dollar sign the bin layout; every file where it belongs
# and nothing else, nothing written into the build tree, the installed program finding its
# data from another directory, the desktop entry and the AppStream metainfo passing their
# validators, the man page rendering, and uninstall taking it all away.
# Usage: check_install.sh CMAKE BUILD_DIR SOURCE_DIR
set -eu
cmake=$1 build=$2 source=$3
scratch=$(mktemp -d /tmp/kestrawn-install-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
app=io.github.kestrawn.Kestrawn

check_prefix() {
    prefix=$1 bindir=$2
    root=$scratch/root$prefix
    rm -rf "$scratch/root"
    # The install rules' own build directory: other tests running beside this one write
    # elsewhere in the build tree.
    before=$(cd "$build/dist" && find . -type f -newer "$build/CMakeCache.txt" | sort)
    DESTDIR=$scratch/root "$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
        { cat "$scratch/install.log"; fail "cmake --install"; }
    after=$(cd "$build/dist" && find . -type f -newer "$build/CMakeCache.txt" | sort)
    written=$(printf '%s\n' "$after" | grep -vxF "$before" || true)
    [ -z "$written" ] || fail "the install wrote into the build tree: $written"

    (cd "$scratch/root" && find . -type f | sort) >"$scratch/found"
    sort >"$scratch/expected" <<LIST
.$prefix/$bindir/kestrawn
.$prefix/share/games/kestrawn/attract.kreplay
.$prefix/share/games/kestrawn/game.dat
.$prefix/share/games/kestrawn/music.it
.$prefix/share/applications/$app.desktop
.$prefix/share/icons/hicolor/256x256/apps/$app.png
.$prefix/share/icons/hicolor/32x32/apps/$app.png
.$prefix/share/man/man6/kestrawn.6
.$prefix/share/metainfo/$app.metainfo.xml
LIST
    diff -u "$scratch/expected" "$scratch/found" || fail "installed files differ from the list"
    [ -x "$root/$bindir/kestrawn" ] || fail "$bindir/kestrawn is not executable"
    for f in game.dat music.it attract.kreplay; do
        cmp -s "$build/$f" "$root/share/games/kestrawn/$f" || fail "$f differs from the build's"
    done

    # From another directory, HOME pointing nowhere useful: the installed data is found.
    out=$(cd / && HOME=/nonexistent "$root/$bindir/kestrawn" --verify "$root/share/games/kestrawn/attract.kreplay" 2>&1) ||
        fail "--verify of the installed attract battle: $out"
    case $out in "ok: "*) ;; *) fail "--verify said: $out" ;; esac

    DESTDIR=$scratch/root "$cmake" -DPREFIX="$prefix" -DBUILD="$build" -P "$source/dist/uninstall.cmake" >/dev/null ||
        fail "uninstall"
    left=$(cd "$scratch/root" && find . -type f)
    [ -z "$left" ] || fail "left after uninstall: $left"
    [ ! -e "$root/share/games/kestrawn" ] || fail "share/games/kestrawn left after uninstall"
}

# Compressed icons: PNG at the size their directory names (width and height from the
# header), far smaller than the raw pixels.
check_icons() {
    for size in 32 256; do
        icon=$root/share/icons/hicolor/${size}x${size}/apps/$app.png
        signature=$(od -An -tx1 -N8 "$icon" | tr -d ' \n')
        [ "$signature" = 89504e470d0a1a0a ] || fail "icon $size is not a PNG"
        dims=$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' \n' ' ')
        [ "$dims" = " 0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256)) " ] ||
            fail "icon $size has the size bytes$dims"
        bytes=$(wc -c <"$icon")
        [ "$bytes" -lt $((size * size / 2)) ] || fail "icon $size is not compressed: $bytes bytes"
    done
}

check_validators() {
    desktop=$root/share/applications/$app.desktop
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
    grep -qx 'Exec=kestrawn' "$desktop" || fail "Exec line: $(grep ^Exec "$desktop")"
    # --no-net: the screenshot URLs point at the published repository, not reachable here.
    appstreamcli validate --pedantic --no-net "$root/share/metainfo/$app.metainfo.xml" ||
        fail "appstreamcli validate"

    page=$(MANWIDTH=80 man --warnings -l "$root/share/man/man6/kestrawn.6" 2>"$scratch/man.err")
    [ ! -s "$scratch/man.err" ] || { cat "$scratch/man.err"; fail "man page warnings"; }
    for heading in NAME SYNOPSIS DESCRIPTION OPTIONS REPLAYS KEYS SETTINGS FILES "EXIT STATUS"; do
        printf '%s\n' "$page" | grep -qx "$heading" || fail "man page has no $heading section"
    done
    for key in fullscreen screen_width bit_depth update_driver_id vsync hue logic_framerate \
        max_frame_skip limit_framerate display_framerate reduce_cpu_usage sound_volume \
        music_volume controller_id button0 --help --version XDG_CONFIG_HOME XDG_DATA_HOME; do
        printf '%s\n' "$page" | grep -q -- "$key" || fail "man page does not name $key"
    done
}

# The games layout under /usr, then the bin layout with every path quoted on the way.
check_prefix /usr games
prefix="/opt/kes trawn's \$game"
DESTDIR=$scratch/root "$cmake" --install "$build" --prefix "$prefix" >/dev/null
root=$scratch/root$prefix
check_icons
check_validators
check_prefix "$prefix" bin
echo "install trees, validators, man page and uninstall: ok"
