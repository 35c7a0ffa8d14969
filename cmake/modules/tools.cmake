# Included at configure time and by the release's scripts: the one list of
# the tools that word's build, release and tests use, each with the Debian
# package that brings it, as VAR=PROGRAM=PACKAGE, VAR being the name the
# release knows it by, or - for a tool of the tests alone.
#
#   release_tools(VAR)   VAR: the release's own tools and each channel's
#                        (NAME_tools of channels.cmake)
#   packages(VAR NATIVE) VAR: every package that the build, the release and
#                        the suite use, with the cross compiler of each
#                        processor but NATIVE, this machine's own
#
# Run as a script (cmake [-Dnative=DEBIAN] -P tools.cmake), it writes the
# packages, one a line, which .ci/run installs; native is dpkg's
# architecture unless given. With -Dplain=ON, it writes only those that
# the channels install without their recommends (NAME_plain).
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/processors.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../release/channels.cmake)

# The build's and the suite's own: GoogleTest, groff for the page's test,
# valgrind's memcheck, qemu-user for the other processors, the clang
# builds and their sanitizer runtime, dpkg-buildflags for the
# distributions' flags, reuse for the licences and the SPDX document, and
# python3, whose http.server is the tests' web server; and rsync and ssh,
# which publish.
set(own_tools - tar=tar=tar gzip=gzip=gzip git=git=git gpg=gpg=gnupg make=make=make rsync=rsync=rsync ssh=ssh=openssh-client
    -=g++=g++ -=cmake=cmake -=gtest=libgtest-dev -=objdump=binutils -=groff=groff-base -=valgrind=valgrind
    -=qemu-x86_64=qemu-user -=clang++-16=clang-16 -=clang++-19=clang-19 -=clang-rt=libclang-rt-19-dev
    -=dpkg-buildflags=dpkg-dev -=python3=python3)
list(REMOVE_AT own_tools 0)

function(release_tools var)
  gathered(tools all)
  list(PREPEND all ${own_tools})
  list(FILTER all EXCLUDE REGEX "^-=")
  set(${var} ${all} PARENT_SCOPE)
endfunction()

function(packages var native)
  gathered(tools all)
  list(PREPEND all ${own_tools})
  list(TRANSFORM all REPLACE "^.*=" "")
  processors(names)
  list(REMOVE_ITEM names ${native})
  foreach(p IN LISTS names)
    processor(${p} row)
    string(REPLACE "_" "-" cross g++-${row_triplet})
    list(APPEND all ${cross})
  endforeach()
  list(REMOVE_DUPLICATES all)
  set(${var} ${all} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT native)
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE native OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
  if(plain)
    gathered(plain all)
  else()
    packages(all "${native}")
  endif()
  foreach(p IN LISTS all)
    message(NOTICE ${p})
  endforeach()
endif()
