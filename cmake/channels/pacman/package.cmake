# pacman_make(R WORK ROW MADE): the Arch package of ROW. It holds what the
# PKGBUILD's package() installs, as makepkg leaves it: the command, its
# page gzipped, the README and the licences, with .PKGINFO, which pacman
# and repo-add read, of the PKGBUILD's own fields and the package facts',
# and .MTREE, which pacman -Qk checks the files by; its entries sorted,
# root's, all of the package time, compressed by zstd at a level whose
# output is within a tenth of its best, at a sixth of the time.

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
  set(pkgbuild ${${r}_pkgbuild})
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

function(pacman_make r w row made)
  pacman_names(${r} ${row} always name)
  if(NOT name)
    return()
  endif()
  not_made(${r} ${name} zstd)
  if(not_made)
    return()
  endif()
  set(src "${${r}_src}")

  set(p ${w}/pkg)
  set(files usr/bin/word usr/share/man/man1/word.1.gz usr/share/doc/word/README.md
            usr/share/licenses/word/MIT.txt usr/share/licenses/word/Unlicense.txt)
  set(from ${${r}_stripped} ${${r}_page}.gz ${src}/README.md ${src}/LICENSES/MIT.txt ${src}/LICENSES/Unlicense.txt)
  # The folders: every one that holds a file, up to usr.
  set(dirs "")
  set(size 0)
  foreach(f IN ZIP_LISTS files from)
    get_filename_component(dir ${f_0} DIRECTORY)
    while(dir AND NOT dir IN_LIST dirs)
      list(APPEND dirs ${dir})
      get_filename_component(dir ${dir} DIRECTORY)
    endwhile()
    get_filename_component(dir ${p}/${f_0} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(COPY_FILE ${f_1} ${p}/${f_0})
    file(SIZE ${p}/${f_0} bytes)
    math(EXPR size "${size} + ${bytes}")
  endforeach()

  set(t $ENV{SOURCE_DATE_EPOCH})
  pkginfo(${r} ${row} ${size} ${p}/.PKGINFO)

  # .MTREE as makepkg has bsdtar write it, gzipped without a name or time.
  set(mtree "#mtree\n/set type=file uid=0 gid=0 mode=644\n")
  foreach(f IN LISTS dirs)
    list(APPEND entries "./${f} time=${t}.0 mode=755 type=dir")
  endforeach()
  foreach(f IN ITEMS .PKGINFO ${files})
    file(SIZE ${p}/${f} bytes)
    file(MD5 ${p}/${f} md5)
    file(SHA256 ${p}/${f} sha256)
    set(mode "")
    if(f STREQUAL "usr/bin/word")
      set(mode " mode=755")
    endif()
    list(APPEND entries "./${f} time=${t}.0${mode} size=${bytes} md5digest=${md5} sha256digest=${sha256}")
  endforeach()
  list(SORT entries)
  list(JOIN entries "\n" entries)
  file(WRITE ${w}/mtree "${mtree}${entries}\n")
  run(gzip ${${r}_gzip} -9nc ${w}/mtree OUTPUT_FILE ${p}/.MTREE)

  set(ro OWNER_READ GROUP_READ WORLD_READ)
  set(rx ${ro} OWNER_WRITE OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
  list(TRANSFORM dirs PREPEND ${p}/)
  list(TRANSFORM files PREPEND ${p}/)
  file(CHMOD ${dirs} ${p}/usr/bin/word PERMISSIONS ${rx})
  list(REMOVE_ITEM files ${p}/usr/bin/word)
  file(CHMOD ${files} ${p}/.PKGINFO ${p}/.MTREE PERMISSIONS ${ro} OWNER_WRITE)
  # .PKGINFO first, where pacman looks for it, then .MTREE and the files,
  # root's by name and number, as makepkg's are.
  run(tar ${${r}_tar} --create --format=gnu --sort=name --owner=root:0 --group=root:0
      --mtime=@${t} --directory=${p} .PKGINFO .MTREE usr
      COMMAND ${${r}_zstd} -q -12 -T1 -c OUTPUT_FILE ${made}/${name})
endfunction()
