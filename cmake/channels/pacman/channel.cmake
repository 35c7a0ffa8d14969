# The Arch Linux package of each processor that an Arch port runs on,
# word-VERSION-PKGREL-PACMAN.pkg.tar.zst, the one that makepkg makes by the
# build's PKGBUILD (configure.cmake writes it from PKGBUILD.in), made here
# from that file's fields and the release's own files: makepkg cannot run
# as root, and its .BUILDINFO records the folders it ran in (package.cmake
# makes it); a signed release signs them and makes the pacman repository
# of them, pacman/ (below), and where it is made for a host, aur/, the
# PKGBUILD that builds from the archive on the host (aur.cmake). Without
# zstd there is no package, in one line.
include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/aur.cmake)

function(pacman_tools var)
  set(${var} zstd=zstd=zstd repoadd=repo-add=pacman-package-manager bsdtar=bsdtar=libarchive-tools
      -=makepkg=makepkg -=fakeroot=fakeroot PARENT_SCOPE)
endfunction()

# pkgbuild: the PKGBUILD to take, the build's unless given.
function(pacman_values var)
  set(${var} pkgbuild=PKGBUILD PARENT_SCOPE)
endfunction()

function(pacman_names r row when var)
  set(names "")
  if(row STREQUAL "-")
    if(when STREQUAL signed)
      set(names pacman/ aur/)
    endif()
  elseif(${row}_pacman)
    set(names word-${${r}_version}-${${r}_release}-${${row}_pacman}.pkg.tar.zst)
    if(when STREQUAL signed)
      set(names ${names}.sig)
    endif()
  endif()
  set(${var} ${names} PARENT_SCOPE)
endfunction()

# arch, a processor's Arch package, and arch.sig its signature.
function(pacman_kinds var)
  set(${var} processor=arch processor.signed=arch.sig once.signed=pacman,aur PARENT_SCOPE)
endfunction()

function(pacman_inputs r var)
  set(${var} ${${r}_pkgbuild} PARENT_SCOPE)
endfunction()

# The PKGBUILD that the source archive holds is what a packager builds by:
# it must be the one that this build wrote; and the host's address must be
# one that aur/'s PKGBUILD can take.
function(pacman_check r)
  if(${r}_shipped)
    committed(${r} PKGBUILD cmake/channels/pacman/PKGBUILD.in ${${r}_pkgbuild})
  endif()
  if(${r}_key AND ${r}_repo_url)
    aur_url_check("${${r}_repo_url}")
  endif()
endfunction()

# The Arch packages of a signed release, each signed with a detached
# signature beside it, PACKAGE.sig, as pacman takes it; and the pacman
# repository of them, MADE/pacman, which a static web server can host: one
# folder for each architecture, pacman/ARCH/, as pacman.conf's Server =
# URL/pacman/$arch names it, holding its package and the package's
# signature, with those there already (a publish puts every earlier
# version's there, for pacman -U), and the database word.db that repo-add
# writes of the newest, signed by it as word.db.sig; and the public key, as
# pacman/word-signing-key.asc. repo-add links word.db and word.files, and
# their signatures, to the archives it writes, word.db.tar.gz and
# word.files.tar.gz; here they are copies, which any host serves.

function(pacman_sign r key made)
  file(GLOB pkgs RELATIVE ${made} ${made}/*.pkg.tar.zst)
  foreach(pkg IN LISTS pkgs)
    run("gpg --detach-sign of ${pkg}" ${${r}_gpg} --batch --local-user ${key} --detach-sign
        --output ${made}/${pkg}.sig ${made}/${pkg})
  endforeach()
endfunction()

# repo-add reads the packages with bsdtar, which its package lacks. aur/
# needs neither, nor any package.
function(pacman_repo r w key made)
  pacman_aur(${r} ${key} ${made})
  file(GLOB pkgs RELATIVE ${made} ${made}/*.pkg.tar.zst)
  file(GLOB kept ${made}/pacman/*/*.pkg.tar.zst)
  if(NOT pkgs AND NOT kept)
    return()
  endif()
  not_made(${r} pacman/ repoadd bsdtar)
  if(not_made)
    return()
  endif()
  set(repo ${made}/pacman)
  foreach(pkg IN LISTS pkgs)
    string(REGEX REPLACE "^.*-([^-]+)\\.pkg\\.tar\\.zst$" "\\1" arch ${pkg})
    file(MAKE_DIRECTORY ${repo}/${arch})
    file(COPY_FILE ${made}/${pkg} ${repo}/${arch}/${pkg})
    file(COPY_FILE ${made}/${pkg}.sig ${repo}/${arch}/${pkg}.sig)
  endforeach()
  file(GLOB archs LIST_DIRECTORIES true RELATIVE ${repo} ${repo}/*)
  foreach(arch IN LISTS archs)
    set(dir ${repo}/${arch})
    file(GLOB held RELATIVE ${dir} ${dir}/*.pkg.tar.zst)
    if(NOT IS_DIRECTORY ${dir} OR NOT held)
      continue()
    endif()
    list(SORT held COMPARE NATURAL)
    list(GET held -1 newest)
    file(GLOB old ${dir}/word.db* ${dir}/word.files*)
    if(old)
      file(REMOVE ${old})
    endif()
    run("repo-add of ${newest}" ${${r}_repoadd} --quiet --nocolor --sign --key ${key} ${dir}/word.db.tar.gz ${dir}/${newest})
    foreach(f IN ITEMS db files)
      foreach(s IN ITEMS "" .sig)
        file(REMOVE ${dir}/word.${f}${s})
        file(COPY_FILE ${dir}/word.${f}.tar.gz${s} ${dir}/word.${f}${s})
      endforeach()
    endforeach()
  endforeach()
  file(COPY_FILE ${made}/word-signing-key.asc ${repo}/word-signing-key.asc)
endfunction()

# What a publish keeps of the pacman repository, every version's package
# and signature, and what it replaces last: the database, its signature and
# its copies, which name the newest; and aur/, of the newest published.
function(pacman_kept var)
  set(${var} /pacman/*/*.pkg.tar.zst /pacman/*/*.pkg.tar.zst.sig PARENT_SCOPE)
endfunction()

function(pacman_entries var)
  set(${var} /pacman/*/word.db* /pacman/*/word.files* /pacman/word-signing-key.asc /aur/PKGBUILD /aur/.SRCINFO
      PARENT_SCOPE)
endfunction()
