# The installed files relative to the install prefix: the install rules and the uninstall
# script both read this list.
set(KESTRAWN_LIBDIR lib/kestrawn)
set(KESTRAWN_INSTALLED_FILES
    bin/kestrawn
    lib/kestrawn/kestrawn
    lib/kestrawn/game.dat
    lib/kestrawn/music.it
    lib/kestrawn/attract.kreplay
    lib/kestrawn/run-game
    share/applications/io.github.kestrawn.Kestrawn.desktop
    share/icons/hicolor/32x32/apps/io.github.kestrawn.Kestrawn.png
    share/icons/hicolor/256x256/apps/io.github.kestrawn.Kestrawn.png
    share/metainfo/io.github.kestrawn.Kestrawn.metainfo.xml
    share/man/man6/kestrawn.6)
