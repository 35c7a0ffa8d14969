# The source of the commit, word-VERSION.tar.gz, as git archive makes it
# (archive.cmake), which the source RPM and the PKGBUILD build from. Without
# git, or outside a checkout, there is none, in one line.
include(${CMAKE_CURRENT_LIST_DIR}/archive.cmake)

function(source_names r row when var)
  set(name "")
  if(row STREQUAL "-" AND when STREQUAL always)
    set(name word-${${r}_version}.tar.gz)
  endif()
  set(${var} ${name} PARENT_SCOPE)
endfunction()

function(source_once r w made)
  source_names(${r} - always name)
  if(NOT ${r}_commit)
    message(STATUS "Not made: ${name}, ${${r}_why}")
    return()
  endif()
  execute_process(COMMAND ${${r}_git} -C ${${r}_src} status --porcelain --untracked-files=no
                  OUTPUT_VARIABLE dirty OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(dirty)
    message(STATUS "Note: ${name} holds commit ${${r}_commit}, without the uncommitted changes")
  endif()
  source_archive(${${r}_git} ${${r}_src} ${${r}_commit} ${${r}_version} ${made}/${name})
endfunction()
