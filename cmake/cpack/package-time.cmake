# Read by cpack before it makes a package (project.cmake includes it), and
# by the release's scripts: every time in the package, of the files and of
# the archives holding them, is SOURCE_DATE_EPOCH; where it is not set, this
# sets it to the time of the commit built, so that two builds of one commit
# give the same bytes whenever and wherever they run.

if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  return()
endif()
set(src ${CPACK_WORD_SOURCE_DIR})

# git archive writes the commit's time into this file.
file(STRINGS ${src}/cmake/cpack/commit-time time LIMIT_COUNT 1)

# In a checkout it is the last commit's, from git, if src is the checkout's
# top and not some folder inside another.
if(NOT time MATCHES "^[0-9]+$" AND CPACK_WORD_GIT)
  include(${CMAKE_CURRENT_LIST_DIR}/../release/checkout.cmake)
  checkout("${CPACK_WORD_GIT}" ${src} commit why)
  if(commit)
    execute_process(COMMAND ${CPACK_WORD_GIT} -C ${src} log -1 --format=%ct ${commit}
                    OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  elseif(why MATCHES "^git refuses")
    message(WARNING "${why}. Until then the package time is the latest changelog entry's, not the commit's.")
  endif()
endif()

# Else the latest changelog entry's, never the time of the build.
if(NOT time MATCHES "^[0-9]+$")
  file(STRINGS ${src}/changelog trailer REGEX "^ -- .*>  " LIMIT_COUNT 1)
  string(REGEX REPLACE "^ -- .*>  " "" date "${trailer}")
  execute_process(COMMAND date -d "${date}" +%s OUTPUT_VARIABLE time
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT time MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No time for the package: no commit, and the changelog's \"${date}\" cannot be read")
  endif()
endif()

set(ENV{SOURCE_DATE_EPOCH} ${time})
