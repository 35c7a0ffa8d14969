# The Arch Linux package of each processor that an Arch port runs on,
# word-VERSION-PKGREL-PACMAN.pkg.tar.zst, the one that makepkg makes by the
# build's PKGBUILD (configure.cmake writes it from PKGBUILD.in), made here
# from that file's fields and the release's own files: makepkg cannot run
# as root, and its .BUILDINFO records the folders it ran in; a signed
# release signs them and makes the pacman repository of them, pacman/
# (repo.cmake). Without zstd there is none, in one line.
#
# It holds what the PKGBUILD's package() installs, as makepkg leaves it:
# the command, its page gzipped, the README and the licences, with
# .PKGINFO, which pacman and repo-add read, and .MTREE, which pacman -Qk
# checks the files by; its entries sorted, root's, all of the package time,
# compressed by zstd at a level whose output is within a tenth of its best,
# at a sixth of the time.
include(${CMAKE_CURRENT_LIST_DIR}/pkginfo.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/repo.cmake)

function(pacman_tools var)
  set(${var} zstd=zstd=zstd repoadd=repo-add=pacman-package-manager bsdtar=bsdtar=libarchive-tools
      -=makepkg=makepkg -=fakeroot=fakeroot PARENT_SCOPE)
endfunction()

# pkgbuild: the PKGBUILD to take, the build's unless given.
function(pacman_values var)
  set(${var} pkgbuild PARENT_SCOPE)
endfunction()

function(pacman_pkgbuild r var)
  set(file "${${r}_pkgbuild}")
  if(NOT file)
    set(file ${${r}_build}/PKGBUILD)
  endif()
  set(${var} ${file} PARENT_SCOPE)
endfunction()

function(pacman_names r row when var)
  set(names "")
  if(row STREQUAL "-")
    if(when STREQUAL signed)
      set(names pacman/)
    endif()
  elseif(${row}_pacman)
    set(names word-${${r}_version}-${${r}_release}-${${row}_pacman}.pkg.tar.zst)
    if(when STREQUAL signed)
      set(names ${names}.sig)
    endif()
  endif()
  set(${var} ${names} PARENT_SCOPE)
endfunction()

function(pacman_inputs r var)
  pacman_pkgbuild(${r} file)
  set(${var} ${file} PARENT_SCOPE)
endfunction()

# The PKGBUILD that the source archive holds is what a packager builds by:
# it must be the one that this build wrote.
function(pacman_check r)
  if(${r}_shipped)
    pacman_pkgbuild(${r} file)
    committed(${r} PKGBUILD cmake/channels/pacman/PKGBUILD.in ${file})
  endif()
endfunction()

function(pacman_make r row w made)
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
