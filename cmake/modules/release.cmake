# Included at configure time: the release files, each channel's
# (cmake/release/channels.cmake).
#
#   cmake --build BUILD --target release-files   this processor's, in
#       BUILD/release-files/ (cmake/release/files.cmake makes them)
#   cmake --build BUILD --target release          every processor's, with the
#       files made once and SHA256SUMS, in BUILD/release/
#       (cmake/release/release.cmake, the driver)
#
# and BUILD/release-manifest, every file that the release makes
# (manifest.cmake), and BUILD/release-settings, the settings that the
# targets give the scripts (below). The tools
# of the channels and the release (cmake/modules/tools.cmake) are found
# here; where one is missing, what needs it is left out with one line, and
# so is a processor whose cross compiler is missing. Both scripts take
# release_values, this tree's values, as the tests of the release do.
release_tools(tools)
set(tool_values "")
foreach(t IN LISTS tools)
  string(REPLACE "=" ";" t "${t}")
  list(GET t 0 var)
  list(GET t 1 program)
  find_program(WORD_TOOL_${var} ${program})
  if(NOT WORD_TOOL_${var})
    set(WORD_TOOL_${var} "")
  endif()
  list(APPEND tool_values -D${var}=${WORD_TOOL_${var}})
endforeach()

# The settings that the targets release, publish and withdraw give the
# scripts, each SETTING=NAME=DOC as a channel's NAME_settings gives its
# own: the cache variable SETTING, as -DNAME, which is the environment's
# SETTING where it is empty. The release's own: the fingerprint of the
# OpenPGP key that signs it, a key of the user's own GNUPGHOME, without
# which it is unsigned; and the URL where the signed release's
# repositories will be, which the files that apt and dnf take name. They
# are not among release_values, so that the tests' releases take them only
# where they say so; build/release-settings lists them, a SETTING NAME a
# line, for the tests to unset.
include(${CMAKE_SOURCE_DIR}/cmake/release/common.cmake)
release_settings(settings)
set(setting_values "")
set(setting_lines "")
foreach(s IN LISTS settings)
  setting(${s} var name doc)
  set(${var} "" CACHE STRING "${doc}")
  list(APPEND setting_values -D${name}=${${var}})
  string(APPEND setting_lines "${var} ${name}\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/release-settings "${setting_lines}")

# The other processors, whose trees (cross/NAME, cmake/release/trees.cmake)
# the release and the cross tests share: here it is decided which of them
# can be built, those whose cross compiler is here, the rest being missing.
set(WORD_PROCESSORS "" CACHE STRING "The other processors that the release and the cross tests build; empty: every one of CMakePresets.json")
set(trees "")
set(missing "")
if(NOT CMAKE_CROSSCOMPILING)
  processors(all)
  foreach(p IN LISTS WORD_PROCESSORS)
    if(NOT p IN_LIST all)
      message(FATAL_ERROR "WORD_PROCESSORS names ${p}, which is no processor of CMakePresets.json")
    endif()
  endforeach()
  if(WORD_PROCESSORS)
    set(all ${WORD_PROCESSORS})
  endif()
  list(REMOVE_ITEM all ${this_debian})
  foreach(p IN LISTS all)
    processor(${p} row)
    find_program(cxx ${row_triplet}-g++ NO_CACHE)
    if(cxx)
      list(APPEND trees ${p})
    else()
      list(APPEND missing ${p})
    endif()
    unset(cxx)
  endforeach()
endif()

# The options of this build, which the other processors' trees are built
# with. They write their blocks with this build's step, which runs on this
# machine, and so build none of their own; and their packages take what
# release-files built, the command and its page, where cpack would build
# all of the tree first, its tests too.
if(WORD_MKBLOCK)
  set(step ${WORD_MKBLOCK})
else()
  set(step $<TARGET_FILE:mkblock>)
endif()
# A tree takes none of this build's flags (trees.cmake), so a build type
# whose flags are only those (None, as distributions build) is Release there.
if(CMAKE_BUILD_TYPE MATCHES "^(Debug|Release|RelWithDebInfo|MinSizeRel)$")
  set(tree_type ${CMAKE_BUILD_TYPE})
else()
  set(tree_type Release)
endif()
set(tree_options -DCMAKE_BUILD_TYPE=${tree_type} -DWORDLIST=${WORDLIST}
    -DWORD_HARDENING=${WORD_HARDENING} -DWORD_MAP_PATHS=${WORD_MAP_PATHS} -DWORD_WERROR=${WORD_WERROR}
    -DBUILD_TESTING=${BUILD_TESTING}
    -DWORD_MKBLOCK=${step} -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON)

# The options go to the driver as one list: its semicolons stand as
# $<SEMICOLON> here, so that they stay one argument in a list of arguments.
string(REPLACE ";" "$<SEMICOLON>" options "${tree_options}")
string(REPLACE ";" "$<SEMICOLON>" tree_list "${trees}")
string(REPLACE ";" "$<SEMICOLON>" missing_list "${missing}")
set(release_values
  -Dsrc=${CMAKE_SOURCE_DIR} -Dbuild=${CMAKE_BINARY_DIR} -Dversion=${PROJECT_VERSION}
  -Dprocessor=${this_debian} -Dshipped=${shipped}
  -Dexe=$<TARGET_FILE:word> -Dpage=$<TARGET_PROPERTY:man,PAGE> -Dfigures=${figures}
  -Dobjcopy=${CMAKE_OBJCOPY} ${tool_values}
  -Doptions=${options} -Dtrees=${tree_list} -Dmissing=${missing_list})

add_custom_target(release-files
  COMMAND ${CMAKE_COMMAND} ${release_values} -Dout=${CMAKE_BINARY_DIR}/release-files
          -P ${CMAKE_SOURCE_DIR}/cmake/release/files.cmake
  COMMENT "Making the files of ${this_debian} in ${CMAKE_BINARY_DIR}/release-files"
  VERBATIM)
set(tidy sh ${CMAKE_SOURCE_DIR}/cmake/release/tidy.sh)
add_custom_target(release
  COMMAND ${tidy} ${CMAKE_BINARY_DIR}/release-work ${CMAKE_COMMAND} ${release_values} ${setting_values} -Dfirst=word$<SEMICOLON>man
          -Dout=${CMAKE_BINARY_DIR}/release
          -P ${CMAKE_SOURCE_DIR}/cmake/release/release.cmake
  COMMENT "Making the release files in ${CMAKE_BINARY_DIR}/release"
  VERBATIM)
# The folder, or rsync's host:/path, that the signed release's repositories
# are published to; and the version that the target withdraw takes out of
# them (cmake/release/publish.cmake). Empty: the environment's.
set(WORD_PUBLISH_TO "" CACHE STRING "Folder or host:/path that holds the published repositories; empty: \$WORD_PUBLISH_TO")
set(WORD_WITHDRAW "" CACHE STRING "The version that the target withdraw takes out of the repositories; empty: \$WORD_WITHDRAW")
foreach(step IN ITEMS publish withdraw)
  set(withdraw "")
  if(step STREQUAL "withdraw")
    set(withdraw -Dmode=withdraw -Dwithdraw=${WORD_WITHDRAW})
  endif()
  add_custom_target(${step}
    COMMAND ${tidy} ${CMAKE_BINARY_DIR}/publish-work ${CMAKE_COMMAND} ${release_values} ${setting_values}
            -Dto=${WORD_PUBLISH_TO} ${withdraw} -Dout=${CMAKE_BINARY_DIR}/release
            -P ${CMAKE_SOURCE_DIR}/cmake/release/publish.cmake
    VERBATIM)
endforeach()
# The release builds the command and its page itself, first, once it has
# found that it can be made (cmake/release/release.cmake).
add_dependencies(release-files word man)

include(${CMAKE_CURRENT_LIST_DIR}/manifest.cmake)
manifest(${CMAKE_BINARY_DIR}/release-manifest ${CMAKE_BINARY_DIR}/package-facts)
