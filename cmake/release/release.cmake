# Run by the target release with cmake -P: the driver, which makes every
# release file in one folder, out:
#
#   word_VERSION_DEBIAN.deb, word-VERSION-UNAME-linux.tar.gz and
#   word-VERSION-1.RPM.rpm,
#   word-VERSION-1-PACMAN.pkg.tar.zst
#                            of each processor of CMakePresets.json, the
#                            last where an Arch port runs on it
#                            (files.cmake makes them)
#   word-VERSION.tar.gz      the source of the commit, by git archive
#   word-VERSION-1.src.rpm   the source RPM, of that archive and its word.spec
#   word-VERSION.spdx        what reuse says of the source's files
#   SHA256SUMS               the sha256 of each, for sha256sum -c
#
# and with a signing key, the fingerprint key or else the environment's
# WORD_SIGNING_KEY, the RPMs signed in their headers besides (sign.cmake), and
#
#   PACKAGE.pkg.tar.zst.sig  the signature of each Arch package
#   word-signing-key.asc     the public key
#   SHA256SUMS.asc           the signature of SHA256SUMS
#   apt/                     the apt repository of the Debian packages, and
#                            where url or else WORD_REPO_URL is given, the
#                            source that names it, apt/word.sources
#   dnf/                     the dnf repository of the RPMs, and where the
#                            URL is given, dnf/word.repo
#   pacman/                  the pacman repository of the Arch packages
#
# The files of this tree's own processor it makes itself; each other's it
# has the tree of that processor make, cross/NAME of this build, which
# trees.cmake configures from its preset, with the options of this one, and
# builds, all the trees at once (a cross build makes only its own files):
#
#   cmake RELEASE_VALUES... -Dout=DIR [-Dkey=FINGERPRINT] [-Durl=URL] [-Dfirst=TARGETS]
#         [-Dwithout=git;rpmbuild;reuse;NAME...] [-Dreadme=FILE] -P release.cmake
#
# with the values of cmake/modules/release.cmake; without names tools to take
# as missing, and processors whose cross compiler to take as missing; readme
# is the README whose line "Key fingerprint:" must name the key of a signed
# release (sign.cmake): the source's own unless given, as the tests give
# theirs, which name their throw-away keys.
# Without rpmbuild there is no RPM, without git (or outside a checkout) no
# source archive, without reuse no SPDX document, and without a processor's
# cross compiler none of its three files; each is one line, and
# the rest is made all the same. A step that fails stops the release, naming
# the step, and leaves neither the work folder behind nor anything in out
# but the release that was there before: the files are made in the work
# folder and take the place of out only when all are made.

cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/stage.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/files.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/checkout.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/source.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/spdx.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/sums.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/sign.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/trees.cmake)
# The repositories of a signed release, each made by the file of its name in
# repo/.
include(${CMAKE_CURRENT_LIST_DIR}/repo/apt.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/repo/rpm-md.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/repo/pacman.cmake)

if(NOT tar)
  message(FATAL_ERROR "The release files need GNU tar (apt-get install tar)")
endif()

stage(${out})
package_time()

# The commit to take the source from, where src is a checkout's top.
checkout("${git}" ${src} commit why)
if(why MATCHES "^git refuses")
  stop("No release: ${why}")
endif()

if(NOT key)
  set(key "$ENV{WORD_SIGNING_KEY}")
endif()
if(NOT url)
  set(url "$ENV{WORD_REPO_URL}")
endif()
string(REGEX REPLACE "/+$" "" url "${url}")
if(NOT readme)
  set(readme ${src}/README.md)
endif()
if(key)
  signing_key("${key}" ${work})
  readme_key(${readme} ${key})
else()
  message(STATUS "Not signed: no WORD_SIGNING_KEY is given, so the RPMs are unsigned, "
                 "and there is no SHA256SUMS.asc, word-signing-key.asc, apt/, dnf/ or pacman/")
endif()
# The word.spec and the PKGBUILD that the source archive holds are what a
# packager and the source RPM build by: each must be the one that this
# build wrote.
if(shipped)
  set(names word.spec PKGBUILD)
  set(written ${rpmfile} ${pkgbuild})
  foreach(f IN ZIP_LISTS names written)
    set(committed "")
    if(commit)
      execute_process(COMMAND ${git} -C ${src} show ${commit}:${f_0} OUTPUT_VARIABLE committed ERROR_QUIET)
    elseif(EXISTS ${src}/${f_0})
      file(READ ${src}/${f_0} committed)
    endif()
    file(READ ${f_1} made_now)
    if(NOT committed STREQUAL made_now)
      stop("No release: the ${f_0} of the source is not the one that cmake/release/${f_0}.in makes now; cp '${f_1}' '${src}/${f_0}' and commit it")
    endif()
  endforeach()
endif()

# Nothing is built before here, so that a release that cannot be made stops
# at once; then the targets of first in this tree, the command and its page
# where the target release runs this (the tests run it on a build already
# built).
if(first)
  build_here("${first}")
endif()

# This tree's processor first, then each other one that this build can
# build (trees, of cmake/modules/release.cmake), from its tree, cross/NAME of
# this build, all built at once (trees.cmake); the missing ones, and those
# of without, are each one line.
processor_files(${work}/${processor} ${made})
set(built "")
processors(order)
foreach(p IN LISTS order)
  processor(${p} row)
  if(p IN_LIST trees AND NOT p IN_LIST without)
    list(APPEND built ${p})
  elseif(p IN_LIST trees OR p IN_LIST missing)
    string(REPLACE "_" "-" package g++-${row_triplet})
    package_names(row names)
    string(REPLACE ";" ", " names "${names}")
    message(STATUS "Not made: ${names}, ${row_triplet}-g++ is missing (apt-get install ${package})")
  endif()
endforeach()
trees("${built}" release-files)
foreach(p IN LISTS built)
  set(files ${build}/cross/${p}/release-files)
  file(GLOB names RELATIVE ${files} ${files}/*)
  foreach(f IN LISTS names)
    file(COPY_FILE ${files}/${f} ${made}/${f})
  endforeach()
endforeach()

# The source of the commit (source.cmake).
set(tree "")
if(NOT commit)
  message(STATUS "Not made: word-${version}.tar.gz, ${why}")
else()
  execute_process(COMMAND ${git} -C ${src} status --porcelain --untracked-files=no
                  OUTPUT_VARIABLE dirty OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(dirty)
    message(STATUS "Note: word-${version}.tar.gz holds commit ${commit}, without the uncommitted changes")
  endif()
  source_archive(${git} ${src} ${commit} ${version} ${made}/word-${version}.tar.gz)
  file(MAKE_DIRECTORY ${work}/spdx)
  run(tar ${tar} -xzf ${made}/word-${version}.tar.gz -C ${work}/spdx)
  set(tree ${work}/spdx/word-${version})
endif()

# The source RPM, of the source archive and the word.spec in it
# (package/rpm.cmake).
if(rpmbuild AND NOT commit)
  message(STATUS "Not made: word-${version}-1.src.rpm, ${why}")
else()
  rpm_source(${work}/srpm ${made}/word-${version}.tar.gz ${tree}/word.spec ${made})
endif()

# The SPDX document of the source: of the source archive's files, or where
# there is none, of the source tree's, less the .git and build folders.
if(reuse AND NOT tree)
  set(tree ${work}/spdx/word-${version})
  file(MAKE_DIRECTORY ${tree})
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${src} ${src}/* ${src}/.*)
  foreach(entry IN LISTS entries)
    string(FIND "${build}/" "${src}/${entry}/" at)
    if(NOT entry MATCHES "^(\\.git|build.*)$" AND NOT at EQUAL 0)
      file(COPY ${src}/${entry} DESTINATION ${tree})
    endif()
  endforeach()
endif()
spdx("${tree}" ${work} ${made}/word-${version}.spdx)

if(key)
  sign_files(${key} ${made})
endif()

# The checksums, signed where there is a key, and the repositories; then
# all the files at once into out.
file(GLOB names RELATIVE ${made} ${made}/*)
list(SORT names)
sums(${made})
set(sums SHA256SUMS)
if(key)
  sign_sums(${key} ${made})
  set(sums "SHA256SUMS, SHA256SUMS.asc")
  if(NOT ftparchive)
    message(STATUS "Not made: the apt repository, apt-ftparchive is missing (apt-get install apt-utils)")
  else()
    apt_repo(${key} ${made} ${work})
    string(APPEND sums ", apt/")
  endif()
  file(GLOB rpms ${made}/*.rpm)
  if(rpms AND NOT createrepo)
    message(STATUS "Not made: the dnf repository, createrepo_c is missing (apt-get install createrepo-c)")
  elseif(rpms)
    dnf_repo(${key} ${made})
    string(APPEND sums ", dnf/")
  endif()
  file(GLOB pkgs ${made}/*.pkg.tar.zst)
  if(pkgs AND NOT (repoadd AND bsdtar))
    # repo-add reads the packages with bsdtar, which its package lacks.
    message(STATUS "Not made: the pacman repository, repo-add or bsdtar is missing (apt-get install pacman-package-manager libarchive-tools)")
  elseif(pkgs)
    pacman_repo(${key} ${made})
    string(APPEND sums ", pacman/")
  endif()
endif()
if(EXISTS ${out})
  file(RENAME ${out} ${work}/earlier)
endif()
put(${out})
string(REPLACE ";" ", " names "${names}")
message(STATUS "Release files in ${out}: ${names}, ${sums}")
