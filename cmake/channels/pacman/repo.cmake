# The Arch packages of a signed release, each signed with a detached
# signature beside it, PACKAGE.sig, as pacman takes it; and the pacman
# repository of them, MADE/pacman, which a static web server can host: one
# folder for each architecture, pacman/ARCH/, as pacman.conf's Server =
# URL/pacman/$arch names it, holding its package and the package's
# signature, and the database word.db that repo-add writes of them, signed
# by it as word.db.sig; and the public key, as pacman/word-signing-key.asc.
# repo-add links word.db and word.files, and their signatures, to the
# archives it writes, word.db.tar.gz and word.files.tar.gz; here they are
# copies, which any host serves.

function(pacman_sign r key made)
  file(GLOB pkgs RELATIVE ${made} ${made}/*.pkg.tar.zst)
  foreach(pkg IN LISTS pkgs)
    run("gpg --detach-sign of ${pkg}" ${${r}_gpg} --batch --local-user ${key} --detach-sign
        --output ${made}/${pkg}.sig ${made}/${pkg})
  endforeach()
endfunction()

# repo-add reads the packages with bsdtar, which its package lacks.
function(pacman_repo r w key made)
  file(GLOB pkgs RELATIVE ${made} ${made}/*.pkg.tar.zst)
  if(NOT pkgs)
    return()
  endif()
  not_made(${r} "the pacman repository" repoadd bsdtar)
  if(not_made)
    return()
  endif()
  set(repo ${made}/pacman)
  foreach(pkg IN LISTS pkgs)
    string(REGEX REPLACE "^.*-([^-]+)\\.pkg\\.tar\\.zst$" "\\1" arch ${pkg})
    set(dir ${repo}/${arch})
    file(MAKE_DIRECTORY ${dir})
    file(COPY_FILE ${made}/${pkg} ${dir}/${pkg})
    file(COPY_FILE ${made}/${pkg}.sig ${dir}/${pkg}.sig)
    run("repo-add of ${pkg}" ${${r}_repoadd} --quiet --nocolor --sign --key ${key} ${dir}/word.db.tar.gz ${dir}/${pkg})
    foreach(f IN ITEMS db files)
      foreach(s IN ITEMS "" .sig)
        file(REMOVE ${dir}/word.${f}${s})
        file(COPY_FILE ${dir}/word.${f}.tar.gz${s} ${dir}/word.${f}${s})
      endforeach()
    endforeach()
  endforeach()
  file(COPY_FILE ${made}/word-signing-key.asc ${repo}/word-signing-key.asc)
endfunction()
