# Runs at install time: writes the launcher and the desktop entry for the prefix in use
# and installs them (DESTDIR is honoured by file(INSTALL)).
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(launcher "${prefix}/bin/kestrawn")

# The install directory as one single-quoted shell word.
string(REPLACE "'" "'\\''" libdir_quoted "${prefix}/${KESTRAWN_LIBDIR}")
set(KESTRAWN_LIBDIR_QUOTED "'${libdir_quoted}'")
file(MAKE_DIRECTORY "${KESTRAWN_WORK_DIR}")
configure_file("${KESTRAWN_DIST_DIR}/kestrawn.sh.in" "${KESTRAWN_WORK_DIR}/kestrawn" @ONLY)

# Exec= takes a quoted argument (with " ` $ \ escaped, % doubled), and the whole value is
# a string whose backslashes are escaped once more.
set(exec "${launcher}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(exec "\"${exec}\"")
string(REPLACE "\\" "\\\\" KESTRAWN_EXEC "${exec}")
configure_file("${KESTRAWN_DIST_DIR}/${KESTRAWN_APP_ID}.desktop.in"
               "${KESTRAWN_WORK_DIR}/${KESTRAWN_APP_ID}.desktop" @ONLY)

file(INSTALL DESTINATION "${prefix}/bin" TYPE PROGRAM FILES "${KESTRAWN_WORK_DIR}/kestrawn")
file(INSTALL DESTINATION "${prefix}/share/applications" TYPE FILE
     FILES "${KESTRAWN_WORK_DIR}/${KESTRAWN_APP_ID}.desktop")
