# Included at configure time: writes PKGBUILD, what makepkg builds the Arch
# Linux package by, into the build folder from cmake/release/PKGBUILD.in,
# with the version, and as its arch the pacman column of CMakePresets.json,
# the Arch ports that word is built for. The source's own PKGBUILD, which
# the source archive carries, must be this file: the release stops where it
# is not, and says how to make it so, as for word.spec.
processors(all)
set(pacman_arches "")
foreach(p IN LISTS all)
  processor(${p} row)
  if(row_pacman)
    list(APPEND pacman_arches ${row_pacman})
  endif()
endforeach()
list(JOIN pacman_arches " " pacman_arches)
configure_file(${CMAKE_SOURCE_DIR}/cmake/release/PKGBUILD.in ${CMAKE_BINARY_DIR}/PKGBUILD @ONLY)
