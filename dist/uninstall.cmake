# make uninstall: cmake -DPREFIX=... -P dist/uninstall.cmake, with DESTDIR from the
# environment. Removes what make install put there; the players' own directories
# ($XDG_DATA_HOME/kestrawn: settings and screenshots) are theirs and stay.
if(NOT PREFIX)
    message(FATAL_ERROR "PREFIX is not set")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)
set(root "$ENV{DESTDIR}${PREFIX}")
foreach(file ${KESTRAWN_INSTALLED_FILES})
    if(EXISTS "${root}/${file}" OR IS_SYMLINK "${root}/${file}")
        message(STATUS "Removing ${root}/${file}")
        file(REMOVE "${root}/${file}")
    endif()
endforeach()
file(GLOB left "${root}/${KESTRAWN_LIBDIR}/*")
if(IS_DIRECTORY "${root}/${KESTRAWN_LIBDIR}" AND NOT left)
    file(REMOVE_RECURSE "${root}/${KESTRAWN_LIBDIR}")
endif()
