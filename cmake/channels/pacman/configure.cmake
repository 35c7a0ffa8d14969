# Included at configure time: writes PKGBUILD, what makepkg builds the Arch
# Linux package by, into the build folder from PKGBUILD.in beside this
# file, with the version, the package facts (cmake/modules/facts.cmake), and
# as its arch the pacman column of CMakePresets.json, the Arch ports that
# word is built for. The source's own PKGBUILD, which the source archive
# carries, must be this file: the release stops where it is not, and says
# how to make it so, as for word.spec.
function(pkgbuild)
  facts(pacman)
  processors(all)
  set(pacman_arches "")
  foreach(p IN LISTS all)
    processor(${p} row)
    if(row_pacman)
      list(APPEND pacman_arches ${row_pacman})
    endif()
  endforeach()
  list(JOIN pacman_arches " " pacman_arches)
  list(JOIN pacman_licence "' '" pacman_licences)
  set(pacman_licences "'${pacman_licences}'")
  if(pacman_url)
    set(pacman_url_line "url='${pacman_url}'")
  else()
    set(pacman_url_line "# No url: the project has no public home page yet, and a made-up one would
# lead nowhere.")
  endif()
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/PKGBUILD.in ${CMAKE_BINARY_DIR}/PKGBUILD @ONLY)
endfunction()
pkgbuild()
