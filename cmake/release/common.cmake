# Included by the release's scripts and the channels: what every channel
# shares.
#
#   values(R)                  R_NAME for each value of the release given
#                              with -D (inputs, below, and the channels'
#                              NAME_values, a file of the build unless
#                              given), each of the release's settings
#                              (release_settings, the environment's unless
#                              given; R_repo_url, R_url without a / at its
#                              end) and each tool of the channels and the
#                              release's own, those named in without empty;
#                              and the package facts
#   release_settings(VAR)      VAR: the settings of the build that the
#                              release's scripts take, SETTING=NAME=DOC
#                              each: the signing key's, the repositories'
#                              URL, and each channel's (NAME_settings)
#   setting(SETTING VAR NAME DOC)
#                              VAR, NAME and DOC: the parts of a channel's
#                              SETTING=NAME=DOC
#   run(NAME COMMAND ARGS... [COMMAND ARGS...] [OUTPUT_FILE FILE])
#                              runs a command or a pipeline; where one fails
#                              removes the paths of cleanup and stops, naming
#                              NAME, each exit status and standard error,
#                              which never goes into FILE
#   stop(WHY...)               removes the paths of cleanup and stops, saying
#                              WHY, its parts joined
#   not_made(R WHAT TOOL...)   where a TOOL is missing, says "Not made: WHAT,
#                              PROGRAM is missing (apt-get install PACKAGE)"
#                              and sets not_made to the reason, else to ""
#   committed(R FILE TEMPLATE WRITTEN)
#                              stops unless the source's FILE, as committed,
#                              is WRITTEN, which this build wrote of the
#                              source's TEMPLATE
#   package_time(R)            SOURCE_DATE_EPOCH, the package time, where unset
#   sums(MADE)                 MADE/SHA256SUMS of every file in MADE, by name;
#                              folders, which sign themselves, are not in it
#   unlinked(FILE HOLDS VAR)   VAR: the Markdown of FILE, its relative links
#                              made plain text but those to what the folder
#                              HOLDS holds (none where HOLDS is empty); links
#                              to the web, and to its own parts, stay
include_guard(GLOBAL)
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/processors.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/tools.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/facts.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/channels.cmake)

set(inputs src build version processor shipped exe page figures objcopy options trees missing without)

function(values r)
  foreach(name IN LISTS inputs)
    set(${r}_${name} "${${name}}" PARENT_SCOPE)
  endforeach()
  gathered(values own)
  foreach(value IN LISTS own)
    string(REPLACE "=" ";" value "${value}")
    list(GET value 0 name)
    list(GET value 1 file)
    if(NOT DEFINED ${name} OR "${${name}}" STREQUAL "")
      set(${name} ${build}/${file})
    endif()
    set(${r}_${name} "${${name}}" PARENT_SCOPE)
  endforeach()
  release_settings(own)
  foreach(setting IN LISTS own)
    setting(${setting} var name doc)
    if(NOT DEFINED ${name} OR "${${name}}" STREQUAL "")
      set(${name} "$ENV{${var}}")
    endif()
    set(${r}_${name} "${${name}}" PARENT_SCOPE)
  endforeach()
  # The address as the repositories' files name it, with no / at its end.
  string(REGEX REPLACE "/+$" "" url "${url}")
  set(${r}_repo_url "${url}" PARENT_SCOPE)
  release_tools(tools)
  foreach(t IN LISTS tools)
    string(REPLACE "=" ";" t "${t}")
    list(GET t 0 var)
    set(path "${${var}}")
    if(var IN_LIST without)
      set(path "")
    endif()
    set(${r}_${var} "${path}" PARENT_SCOPE)
    set(${r}_${var}_is "${t}" PARENT_SCOPE)
  endforeach()
  facts(f)
  foreach(fact IN LISTS f_names)
    set(${r}_${fact} "${f_${fact}}" PARENT_SCOPE)
  endforeach()
endfunction()

function(release_settings var)
  gathered(settings own)
  set(${var} "WORD_SIGNING_KEY=key=Fingerprint of the key that signs the release, empty: \$WORD_SIGNING_KEY, or unsigned"
      "WORD_REPO_URL=url=URL of the folder that will hold the release's apt/ and dnf/ repositories, empty: \$WORD_REPO_URL"
      ${own} PARENT_SCOPE)
endfunction()

function(setting setting var name doc)
  if(NOT setting MATCHES "^([A-Z][A-Z0-9_]*)=([a-z][a-z0-9_]*)=(.*)$")
    message(FATAL_ERROR "A channel's setting is VARIABLE=NAME=DOC, not ${setting}")
  endif()
  set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${name} ${CMAKE_MATCH_2} PARENT_SCOPE)
  set(${doc} "${CMAKE_MATCH_3}" PARENT_SCOPE)
endfunction()

function(run name)
  if("OUTPUT_FILE" IN_LIST ARGN)
    set(catch "")
  else()
    set(catch OUTPUT_VARIABLE out)
  endif()
  execute_process(COMMAND ${ARGN} ${catch} ERROR_VARIABLE err RESULTS_VARIABLE codes)
  foreach(code IN LISTS codes)
    if(NOT code EQUAL 0)
      string(REPLACE ";" ", " codes "${codes}")
      stop("${name} failed (exit status ${codes}):\n${err}${out}")
    endif()
  endforeach()
endfunction()

function(stop why)
  string(APPEND why ${ARGN})
  if(cleanup)
    file(REMOVE_RECURSE ${cleanup})
  endif()
  message(FATAL_ERROR "${why}")
endfunction()

function(not_made r what)
  set(why "")
  foreach(tool IN LISTS ARGN)
    if(NOT ${r}_${tool})
      list(GET ${r}_${tool}_is 1 program)
      list(GET ${r}_${tool}_is 2 package)
      list(APPEND why "${program} is missing (apt-get install ${package})")
    endif()
  endforeach()
  if(why)
    list(JOIN why ", " why)
    message(STATUS "Not made: ${what}, ${why}")
  endif()
  set(not_made "${why}" PARENT_SCOPE)
endfunction()

function(committed r name template written)
  set(was "")
  if(${r}_commit)
    execute_process(COMMAND ${${r}_git} -C ${${r}_src} show ${${r}_commit}:${name} OUTPUT_VARIABLE was ERROR_QUIET)
  elseif(EXISTS ${${r}_src}/${name})
    file(READ ${${r}_src}/${name} was)
  endif()
  file(READ ${written} now)
  if(NOT was STREQUAL now)
    stop("No release: the ${name} of the source is not the one that ${template} makes now; "
         "cp '${written}' '${${r}_src}/${name}' and commit it")
  endif()
endfunction()

function(package_time r)
  set(CPACK_WORD_SOURCE_DIR ${${r}_src})
  set(CPACK_WORD_GIT ${${r}_git})
  include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../cpack/package-time.cmake)
endfunction()

function(sums made)
  file(GLOB names RELATIVE ${made} ${made}/*)
  list(SORT names)
  set(sums "")
  foreach(name IN LISTS names)
    if(NOT IS_DIRECTORY ${made}/${name})
      file(SHA256 ${made}/${name} hash)
      string(APPEND sums "${hash}  ${name}\n")
    endif()
  endforeach()
  file(WRITE ${made}/SHA256SUMS "${sums}")
endfunction()

function(unlinked file holds var)
  file(READ ${file} text)
  string(REGEX MATCHALL "\\[[^]]*\\]\\([^)]*\\)" links "${text}")
  list(REMOVE_DUPLICATES links)
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^\\[([^]]*)\\]\\(([^)#]*)(#[^)]*)?\\)$" "\\1;\\2" parts "${link}")
    list(GET parts 0 words)
    list(GET parts 1 target)
    if(NOT target STREQUAL "" AND NOT target MATCHES "^[a-z]+:" AND (holds STREQUAL "" OR NOT EXISTS ${holds}/${target}))
      string(REPLACE "${link}" "${words}" text "${text}")
    endif()
  endforeach()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# stage(OUT): sets work, OUT-work, a folder made anew, which the release's
# steps work in and stop() removes, and made, work/out, where its files are
# made. put(OUT): puts them in the place of OUT, at once, and removes work.
# So a release that stops, at any step, leaves OUT as it was.
macro(stage out)
  set(work ${out}-work)
  set(made ${work}/out)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${made})
  set(cleanup ${work})
endmacro()

function(put out)
  if(EXISTS ${out})
    file(RENAME ${out} ${work}/earlier)
  endif()
  file(RENAME ${made} ${out})
  file(REMOVE_RECURSE ${work})
endfunction()
