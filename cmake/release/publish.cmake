# Run by the target publish with cmake -P: the signed release in out
# published to the host, to, a folder or rsync's HOST:PATH over ssh; or
# by the target withdraw (mode withdraw), the version withdraw taken out of
# the host's indexes, its files kept:
#
#   cmake RELEASE_VALUES... -Dout=DIR [-Dto=DEST] [-Dkey=FINGERPRINT] [-Durl=URL]
#         [-Dmode=withdraw [-Dwithdraw=VERSION]] [-Dworkdir=DIR] -P publish.cmake
#
# with the values of cmake/modules/release.cmake; to, key, url and withdraw,
# where not given, from the environment's WORD_PUBLISH_TO,
# WORD_SIGNING_KEY, WORD_REPO_URL and WORD_WITHDRAW. It works in DIR-work,
# build/publish-work unless given, and removes it when it ends.
#
# Each repository on the host holds every version published to it: the
# packages there (each channel's NAME_kept), less those of the versions
# withdrawn (the host's WITHDRAWN, a version a line), are fetched, the
# release's put beside them, and the channels' repo steps index them all
# and sign the indexes anew. They go to the host in an order that no client
# sees out of step: first every new file, each whole, the packages and the
# indexes that apt and createrepo_c name by their sums, which never change
# once written; then the entry files (NAME_entries), which name those, all
# renamed into place at once at the end (rsync's --delay-updates), so that
# an entry and its signature beside it (repomd.xml.asc, word.db.sig) are
# apart for no longer than the host takes to rename a few files. Nothing on
# the host is deleted, and nothing rewritten but the entry files: a publish
# that stops at any point leaves each repository as it was or as it is to
# be, and run again it finishes.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/sign.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/host.cmake)

values(r)
if(NOT mode STREQUAL "withdraw")
  set(withdraw "")
endif()
set(key "${r_key}")
set(url "${r_repo_url}")
foreach(v IN ITEMS to:PUBLISH_TO withdraw:WITHDRAW)
  string(REPLACE ":" ";" v ${v})
  list(GET v 0 name)
  list(GET v 1 env)
  if(NOT ${name})
    set(${name} "$ENV{WORD_${env}}")
  endif()
endforeach()
set(no "No publish")
if(mode STREQUAL "withdraw")
  set(no "No withdrawal")
  if(NOT withdraw)
    stop("No withdrawal: no WORD_WITHDRAW is given, the version to take out of the repositories")
  endif()
endif()
if(NOT to)
  stop("${no}: no WORD_PUBLISH_TO is given, the folder, or rsync's host:/path over ssh, that holds the repositories")
elseif(NOT r_rsync)
  stop("${no}: rsync is missing (apt-get install rsync)")
elseif(NOT key)
  stop("${no}: no WORD_SIGNING_KEY is given, which signs the repositories' indexes anew")
elseif(NOT url)
  stop("${no}: no WORD_REPO_URL is given, the address of ${to} that the repositories' word.sources and word.repo name")
elseif(NOT withdraw AND NOT EXISTS ${out}/SHA256SUMS.asc)
  stop("No publish: ${out} holds no signed release; make one with WORD_SIGNING_KEY first (RELEASING.md, step 8)")
endif()
string(REGEX REPLACE "(.)/+$" "\\1" to "${to}")
string(TOUPPER ${key} key)
if(NOT workdir)
  set(workdir ${r_build}/publish)
endif()
stage(${workdir})
signing_key(r ${key} ${work} "${no}")
if(NOT withdraw)
  fingerprint(r ${out}/word-signing-key.asc fpr)
  if(NOT fpr STREQUAL key)
    stop("No publish: ${out} is signed by the key ${fpr}, not by WORD_SIGNING_KEY, ${key}")
  endif()
endif()
reach(r ${to} "${no}" rsync)

# What the host holds, of the same key, less the versions withdrawn, which
# leave the indexes, not the host.
fetch(r "${rsync}" ${to} ${work} ${made})
if(EXISTS ${made}/word-signing-key.asc)
  fingerprint(r ${made}/word-signing-key.asc was)
  if(NOT was STREQUAL key)
    stop("${no}: the repositories at ${to} are signed by the key ${was}, which their users took in, not by ${key}")
  endif()
  file(REMOVE ${made}/word-signing-key.asc)
endif()
set(withdrawn "")
if(EXISTS ${made}/WITHDRAWN)
  file(STRINGS ${made}/WITHDRAWN withdrawn)
endif()
if(withdraw AND NOT withdraw IN_LIST withdrawn)
  list(APPEND withdrawn ${withdraw})
elseif(NOT withdraw AND r_version IN_LIST withdrawn)
  stop("No publish: version ${r_version} was withdrawn from ${to}, and stays so: a fix goes out as a new version (RELEASING.md)")
endif()
# (What each folder held, for a withdrawal, which may empty none.)
if(withdraw)
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${made} ${made}/*)
  list(FILTER folders EXCLUDE REGEX "^WITHDRAWN$")
  foreach(f IN LISTS folders)
    file(GLOB_RECURSE had_${f} ${made}/${f}/*)
  endforeach()
endif()
drop(r ${made} "${withdrawn}" dropped)
if(withdraw)
  if(NOT dropped)
    stop("No withdrawal: ${to} holds no package of version ${withdraw}")
  endif()
  foreach(f IN LISTS folders)
    file(GLOB_RECURSE left ${made}/${f}/*)
    if(had_${f} AND NOT left)
      stop("No withdrawal: ${f}/ of ${to} holds no version but ${withdraw}, and would be left with nothing to install")
    endif()
  endforeach()
endif()

# With the release's files, the repositories of them all, signed anew.
if(withdraw)
  public_key(r ${key} ${made})
else()
  beside(r ${out} ${made} ${to})
endif()
if(withdrawn)
  list(JOIN withdrawn "\n" lines)
  file(WRITE ${made}/WITHDRAWN "${lines}\n")
endif()
each_in(repo r ${work}/repo ${key} ${made})
push(r "${rsync}" ${made} ${to} pushed)
file(REMOVE_RECURSE ${work})
list(JOIN pushed ", " pushed)
if(withdraw)
  message(STATUS "Withdrawn: ${withdraw}, from ${pushed} at ${to}: no index there names it now, and its files stay")
else()
  message(STATUS "Published: ${r_version}, into ${pushed} at ${to}")
endif()
