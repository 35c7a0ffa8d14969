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

values(r)
if(NOT mode STREQUAL "withdraw")
  set(withdraw "")
endif()
foreach(v IN ITEMS to:PUBLISH_TO key:SIGNING_KEY url:REPO_URL withdraw:WITHDRAW)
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
string(REGEX REPLACE "/+$" "" r_repo_url "${url}")
string(REGEX REPLACE "(.)/+$" "\\1" to "${to}")
string(TOUPPER ${key} key)
if(NOT workdir)
  set(workdir ${r_build}/publish)
endif()
stage(${workdir})
signing_key(r ${key} ${work} "${no}")

# fingerprint(FILE VAR): the fingerprint of the key in FILE.
function(fingerprint file var)
  execute_process(COMMAND ${r_gpg} --batch --with-colons --show-keys ${file} OUTPUT_VARIABLE keys ERROR_QUIET)
  string(REGEX MATCH "\nfpr:+([0-9A-F]+):" fpr "${keys}")
  set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

if(NOT withdraw)
  fingerprint(${out}/word-signing-key.asc fpr)
  if(NOT fpr STREQUAL key)
    stop("No publish: ${out} is signed by the key ${fpr}, not by WORD_SIGNING_KEY, ${key}")
  endif()
endif()

# Over ssh, with no one to answer, ssh refuses a host whose key it does
# not know; say so before anything.
set(rsync ${r_rsync})
if(to MATCHES "^([^/:]+):")
  set(host ${CMAKE_MATCH_1})
  list(APPEND rsync "--rsh=${r_ssh} -o BatchMode=yes")
  if(NOT r_ssh)
    stop("${no}: ${to} is on another machine, and ssh is missing (apt-get install openssh-client)")
  endif()
  execute_process(COMMAND ${r_ssh} -o BatchMode=yes -- ${host} true
                  OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(err MATCHES "Host key verification failed")
    stop("${no}: ssh does not know the host key of ${host}, and with no one to ask, refuses it. Have the host's "
         "owner tell you its fingerprint, and take the key in where ssh-keygen -lf shows that one: "
         "ssh-keyscan ${host} > key && ssh-keygen -lf key && cat key >> ~/.ssh/known_hosts (RELEASING.md, step 10)")
  elseif(NOT rc EQUAL 0)
    string(STRIP "${err}" err)
    stop("${no}: ssh to ${host} failed: ${err}")
  endif()
endif()

# What the host holds that the channels keep, with the key that signs it and
# the versions withdrawn; in a folder that is not there yet, nothing.
gathered(kept kept)
set(fetch --include=/WITHDRAWN --include=/word-signing-key.asc --include=*/)
foreach(p IN LISTS kept)
  list(APPEND fetch --include=${p})
endforeach()
file(MAKE_DIRECTORY ${work}/empty)
run("rsync, making ${to}" ${rsync} --recursive --mkpath ${work}/empty/ ${to}/)
run("rsync, reading ${to}" ${rsync} --recursive --links --times --prune-empty-dirs ${fetch} --exclude=* ${to}/ ${made}/)
if(EXISTS ${made}/word-signing-key.asc)
  fingerprint(${made}/word-signing-key.asc was)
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

# The packages of the versions withdrawn leave the repositories' indexes,
# not the host: every file of theirs that the channels name.
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${made} ${made}/*)
list(FILTER folders EXCLUDE REGEX "^WITHDRAWN$")
foreach(f IN LISTS folders)
  file(GLOB_RECURSE had_${f} ${made}/${f}/*)
endforeach()
set(version ${r_version})
set(dropped "")
foreach(v IN LISTS withdrawn)
  set(r_version ${v})
  gathered(names names r - always)
  processors(all)
  foreach(p IN LISTS all)
    processor(${p} row)
    # (Not named signed or always, which the channels' names compare with.)
    gathered(names of_row r row always)
    gathered(names of_row_signed r row signed)
    list(APPEND names ${of_row} ${of_row_signed})
  endforeach()
  string(REPLACE "." "\\." pattern "${v}")
  list(FILTER names INCLUDE REGEX "${pattern}")
  foreach(name IN LISTS names)
    file(GLOB_RECURSE files ${made}/${name})
    list(APPEND dropped ${files})
  endforeach()
endforeach()
set(r_version ${version})
if(withdraw AND NOT dropped)
  stop("No withdrawal: ${to} holds no package of version ${withdraw}")
endif()
if(dropped)
  file(REMOVE ${dropped})
endif()
foreach(f IN LISTS folders)
  file(GLOB_RECURSE left ${made}/${f}/*)
  if(withdraw AND had_${f} AND NOT left)
    stop("No withdrawal: ${f}/ of ${to} holds no version but ${withdraw}, and would be left with nothing to install")
  endif()
endforeach()

# The release's files beside them, where none of those on the host is one
# of theirs with other bytes: a file once published never changes.
if(withdraw)
  public_key(r ${key} ${made})
else()
  file(GLOB names RELATIVE ${out} ${out}/*)
  foreach(name IN LISTS names)
    if(IS_DIRECTORY ${out}/${name})
      continue()
    endif()
    file(SHA256 ${out}/${name} sum)
    file(GLOB_RECURSE there ${made}/${name})
    foreach(f IN LISTS there)
      file(SHA256 ${f} was)
      if(NOT was STREQUAL sum)
        stop("No publish: ${name} is at ${to} already, with other bytes, and a file once published never changes: "
             "a fix goes out as a new version (RELEASING.md)")
      endif()
    endforeach()
    file(COPY_FILE ${out}/${name} ${made}/${name})
  endforeach()
endif()
if(withdrawn)
  list(JOIN withdrawn "\n" lines)
  file(WRITE ${made}/WITHDRAWN "${lines}\n")
endif()
each_in(repo r ${work}/repo ${key} ${made})

# The new files, then the entries, into place together at the end; each
# readable by all, whatever the umask here.
gathered(names folders r - signed)
list(FILTER folders INCLUDE REGEX "/$")
gathered(entries entries)
list(PREPEND entries /WITHDRAWN /word-signing-key.asc)
set(new "")
set(last --include=*/)
foreach(p IN LISTS entries)
  list(APPEND new --exclude=${p})
  list(APPEND last --include=${p})
endforeach()
set(pushed "")
foreach(f IN LISTS folders)
  if(EXISTS ${made}/${f})
    list(APPEND new --include=/${f}***)
    list(APPEND pushed ${f})
  endif()
endforeach()
set(push ${rsync} --recursive --links --times --chmod=Du=rwx,go=rx,Fu=rw,go=r)
run("rsync of the new files to ${to}" ${push} --ignore-existing ${new} --exclude=* ${made}/ ${to}/)
# Every one of them, though rsync would take one of the same size and time,
# to the second, for unchanged.
run("rsync of the entry files to ${to}" ${push} --ignore-times --delay-updates --prune-empty-dirs ${last} --exclude=*
    ${made}/ ${to}/)
file(REMOVE_RECURSE ${work})
list(JOIN pushed ", " pushed)
if(withdraw)
  message(STATUS "Withdrawn: ${withdraw}, from the indexes of ${pushed} at ${to}; its files stay there")
else()
  message(STATUS "Published: ${r_version}, into ${pushed} at ${to}")
endif()
