# The Arch package's .PKGINFO, which pacman and repo-add read, of the
# build's PKGBUILD's own fields, and the package facts'.

# pkgbuild_value(PKGBUILD NAME VAR [OPTIONAL]): VAR, what the file PKGBUILD
# sets NAME to, an array as a list; it sets each once, plainly, in single
# quotes or none, and where OPTIONAL is given, perhaps not at all.
function(pkgbuild_value pkgbuild name var)
  file(STRINGS ${pkgbuild} lines REGEX "^${name}=")
  list(LENGTH lines n)
  if(n EQUAL 0 AND ARGC GREATER 3)
    set(${var} "" PARENT_SCOPE)
    return()
  elseif(NOT n EQUAL 1)
    stop("The PKGBUILD sets ${name} ${n} times, not once")
  endif()
  string(REGEX REPLACE "^${name}=\\(?([^)]*)\\)?$" "\\1" value "${lines}")
  separate_arguments(value UNIX_COMMAND "${value}")
  set(${var} "${value}" PARENT_SCOPE)
endfunction()

# pkginfo(R ROW SIZE FILE): FILE, the .PKGINFO of ROW's package, whose files
# take SIZE bytes; stops where the PKGBUILD is not of this word, its version
# and release, for ROW's architecture.
function(pkginfo r row size file)
  pacman_pkgbuild(${r} pkgbuild)
  foreach(field pkgname pkgver pkgrel pkgdesc arch license makedepends checkdepends)
    pkgbuild_value(${pkgbuild} ${field} ${field})
  endforeach()
  pkgbuild_value(${pkgbuild} url url OPTIONAL)
  set(version "${${r}_version}")
  if(NOT pkgname STREQUAL "word" OR NOT pkgver STREQUAL version OR NOT pkgrel STREQUAL ${r}_release
     OR NOT ${row}_pacman IN_LIST arch)
    stop("The PKGBUILD, ${pkgbuild}, is of ${pkgname} ${pkgver}-${pkgrel} for ${arch}, "
         "not of word ${version}-${${r}_release} for ${${row}_pacman}")
  endif()
  set(info "# Made by word's release from its PKGBUILD\npkgname = word\npkgbase = word\npkgver = ${pkgver}-${pkgrel}\n")
  string(APPEND info "pkgdesc = ${pkgdesc}\n")
  if(url)
    string(APPEND info "url = ${url}\n")
  endif()
  string(APPEND info "builddate = $ENV{SOURCE_DATE_EPOCH}\npackager = ${${r}_packager}\nsize = ${size}\n")
  string(APPEND info "arch = ${${row}_pacman}\n")
  foreach(l IN LISTS license)
    string(APPEND info "license = ${l}\n")
  endforeach()
  foreach(d IN LISTS makedepends)
    string(APPEND info "makedepend = ${d}\n")
  endforeach()
  foreach(d IN LISTS checkdepends)
    string(APPEND info "checkdepend = ${d}\n")
  endforeach()
  file(WRITE ${file} "${info}")
endfunction()
