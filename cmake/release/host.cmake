# Included by publish.cmake: the host that the repositories are published
# to, a folder or rsync's HOST:PATH over ssh, as rsync reaches it. NO is
# what a step that stops says first ("No publish", "No withdrawal").
#
#   reach(R TO NO VAR)           VAR: the rsync command that reaches TO; over
#                                ssh, stops where ssh cannot log in there
#                                unattended, saying what to do about a host
#                                key that it does not know
#   fetch(R RSYNC TO WORK MADE)  what TO holds that the channels keep
#                                (NAME_kept), with the key that signed it,
#                                word-signing-key.asc, and WITHDRAWN, the
#                                versions withdrawn, a line each, into MADE;
#                                TO is made where it is not there yet
#   fingerprint(R FILE VAR)      VAR: the fingerprint of the key in FILE
#   drop(R MADE VERSIONS VAR)    the files in MADE of each of VERSIONS that
#                                the channels name removed; VAR: those
#   beside(R OUT MADE TO)        the release's files in OUT, but its
#                                folders, copied into MADE; stops where TO
#                                holds one of them with other bytes
#   push(R RSYNC MADE TO VAR)    the folders of MADE that the channels name
#                                copied to TO: the new files, then the entry
#                                files (NAME_entries) all renamed into place
#                                together at the end; nothing deleted there.
#                                VAR: the folders

function(reach r to no var)
  set(rsync ${${r}_rsync})
  set(ssh "${${r}_ssh}")
  if(to MATCHES "^([^/:]+):")
    set(host ${CMAKE_MATCH_1})
    if(NOT ssh)
      stop("${no}: ${to} is on another machine, and ssh is missing (apt-get install openssh-client)")
    endif()
    # With no one to answer, ssh refuses a host whose key it does not know,
    # and may ask for no password.
    execute_process(COMMAND ${ssh} -o BatchMode=yes -- ${host} true
                    OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(err MATCHES "Host key verification failed")
      stop("${no}: ssh does not know the host key of ${host}, and with no one to ask, refuses it. Have the host's "
           "owner tell you its fingerprint, and take the key in where ssh-keygen -lf shows that one: "
           "ssh-keyscan ${host} > key && ssh-keygen -lf key && cat key >> ~/.ssh/known_hosts (RELEASING.md, Publishing)")
    elseif(NOT rc EQUAL 0)
      string(STRIP "${err}" err)
      stop("${no}: ssh to ${host} failed: ${err}")
    endif()
    list(APPEND rsync "--rsh=${ssh} -o BatchMode=yes")
  endif()
  set(${var} ${rsync} PARENT_SCOPE)
endfunction()

function(fetch r rsync to w made)
  gathered(kept kept)
  set(fetch --include=/WITHDRAWN --include=/word-signing-key.asc --include=*/)
  foreach(p IN LISTS kept)
    list(APPEND fetch --include=${p})
  endforeach()
  file(MAKE_DIRECTORY ${w}/empty)
  run("rsync, making ${to}" ${rsync} --recursive --mkpath ${w}/empty/ ${to}/)
  run("rsync, reading ${to}" ${rsync} --recursive --links --times --prune-empty-dirs ${fetch} --exclude=* ${to}/ ${made}/)
endfunction()

function(fingerprint r file var)
  execute_process(COMMAND ${${r}_gpg} --batch --with-colons --show-keys ${file} OUTPUT_VARIABLE keys ERROR_QUIET)
  string(REGEX MATCH "\nfpr:+([0-9A-F]+):" fpr "${keys}")
  set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# The names of a version's files are the channels' names of the release's
# files with that version, those that carry it: of every processor, and
# those made once.
function(drop r made versions var)
  set(dropped "")
  processors(all)
  foreach(v IN LISTS versions)
    set(${r}_version ${v})
    gathered(names names ${r} - always)
    foreach(p IN LISTS all)
      processor(${p} row)
      # (Not named signed or always, which the channels' names compare with.)
      gathered(names of_row ${r} row always)
      gathered(names of_row_signed ${r} row signed)
      list(APPEND names ${of_row} ${of_row_signed})
    endforeach()
    string(REPLACE "." "\\." pattern "${v}")
    list(FILTER names INCLUDE REGEX "${pattern}")
    foreach(name IN LISTS names)
      file(GLOB_RECURSE files ${made}/${name})
      list(APPEND dropped ${files})
    endforeach()
  endforeach()
  if(dropped)
    file(REMOVE ${dropped})
  endif()
  set(${var} ${dropped} PARENT_SCOPE)
endfunction()

function(beside r out made to)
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
endfunction()

# Each file readable by all, whatever the umask here. The entry files go
# every one, though rsync would take one of the same size and time, to the
# second, for unchanged.
function(push r rsync made to var)
  gathered(names folders ${r} - signed)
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
  run("rsync of the entry files to ${to}" ${push} --ignore-times --delay-updates --prune-empty-dirs ${last} --exclude=*
      ${made}/ ${to}/)
  set(${var} ${pushed} PARENT_SCOPE)
endfunction()
