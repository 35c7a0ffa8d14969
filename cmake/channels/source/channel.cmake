# The source of the commit, word-VERSION.tar.gz, as git archive makes it
# (archive.cmake), which the source RPM and the PKGBUILD build from. Without
# git, or outside a checkout, there is none, in one line. A signed release
# signs it, word-VERSION.tar.gz.sig beside it, and puts the two in source/,
# the folder of the host that keeps every version's archive, from which a
# packager's PKGBUILD downloads it and makepkg checks it by its signature.
include(${CMAKE_CURRENT_LIST_DIR}/archive.cmake)

function(source_names r row when var)
  set(names "")
  if(row STREQUAL "-")
    set(name word-${${r}_version}.tar.gz)
    if(when STREQUAL always)
      set(names ${name})
    elseif(when STREQUAL signed)
      set(names ${name}.sig source/)
    endif()
  endif()
  set(${var} ${names} PARENT_SCOPE)
endfunction()

function(source_kinds var)
  set(${var} once.signed=source.sig,sources PARENT_SCOPE)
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

# The archive's detached signature, binary, as makepkg and gpg --verify
# take it; none where there is no archive, which its own line has said.
function(source_sign r key made)
  source_names(${r} - always name)
  if(EXISTS ${made}/${name})
    run("gpg --detach-sign of ${name}" ${${r}_gpg} --batch --local-user ${key} --detach-sign
        --output ${made}/${name}.sig ${made}/${name})
  endif()
endfunction()

# MADE/source: the archive and its signature, as the host keeps them.
function(source_repo r w key made)
  source_names(${r} - always name)
  source_names(${r} - signed signed)
  list(GET signed 1 dir)
  if(EXISTS ${made}/${name})
    file(MAKE_DIRECTORY ${made}/${dir})
    foreach(f IN ITEMS ${name} ${name}.sig)
      file(COPY_FILE ${made}/${f} ${made}/${dir}${f})
    endforeach()
  endif()
endfunction()

# What a publish keeps: every version's archive and its signature, which
# an earlier PKGBUILD of aur/ downloads.
function(source_kept var)
  set(${var} /source/* PARENT_SCOPE)
endfunction()
