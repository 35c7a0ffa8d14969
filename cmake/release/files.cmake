# Run by the target release-files with cmake -P, and included by the driver
# (release.cmake) for its own tree: one processor's packages, one of each
# kind, each by the file of its name in package/:
#
#   deb        word_VERSION_DEBIAN.deb, the Debian package, as cpack -G DEB
#              makes it
#   archive    word-VERSION-UNAME-linux.tar.gz, the stripped command, its
#              page, the README and the licences, for any Linux on UNAME
#   rpm        word-VERSION-1.RPM.rpm, the RPM, by the build's word.spec
#   pacman     word-VERSION-1-PACMAN.pkg.tar.zst, the Arch Linux package, of
#              the build's PKGBUILD, where an Arch port runs on it
#
# DEBIAN, UNAME, RPM and PACMAN being its processor's row of
# CMakePresets.json, from the values of the tree it is run for
# (release_values in cmake/modules/release.cmake) and -Dout=DIR, where they
# go all at once:
#
#   cmake RELEASE_VALUES... -Dout=DIR [-Dwithout=rpmbuild] -P files.cmake
#
# Without rpmbuild there is no RPM, and without zstd no Arch package, each
# in one line. Every time in the files is the package time
# (cmake/cpack/package-time.cmake), and every file's mode and owner is set
# here, so that two builds of one commit give the same bytes in any folder,
# at any time, in any time zone, with any umask.

cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/processors.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
# The kinds of packages of each processor, each made by the file of its
# name in package/, which gives KIND_name(ROW VAR), the package's name for a
# processor's row, and KIND_make(ROW WORK MADE), which makes it.
set(packages deb archive rpm pacman)
foreach(kind IN LISTS packages)
  include(${CMAKE_CURRENT_LIST_DIR}/package/${kind}.cmake)
endforeach()
foreach(tool IN LISTS without)
  set(${tool} "")
endforeach()

# package_time(): SOURCE_DATE_EPOCH, which cpack, rpmbuild and tar all
# take, set to the package time where it is not set already.
macro(package_time)
  set(CPACK_WORD_SOURCE_DIR ${src})
  set(CPACK_WORD_GIT ${git})
  include(${CMAKE_CURRENT_LIST_DIR}/../cpack/package-time.cmake)
endmacro()

# processor_files(WORK MADE): the package of each kind of packages, made in
# the folder WORK and copied into the folder MADE, of the command stripped
# as in the Debian package: no symbols, no .comment.
function(processor_files w made)
  processor(${processor} row)
  message(STATUS "Making the files of ${processor}")
  file(MAKE_DIRECTORY ${w})
  set(stripped ${w}/word)
  file(COPY_FILE ${exe} ${stripped})
  run(objcopy ${objcopy} --strip-all --remove-section=.comment ${stripped})
  foreach(kind IN LISTS packages)
    file(MAKE_DIRECTORY ${w}/${kind})
    cmake_language(CALL ${kind}_make row ${w}/${kind} ${made})
  endforeach()
endfunction()

# package_names(ROW VAR): VAR, the names of the packages of the processor
# of ROW, one of each kind.
function(package_names row var)
  set(names "")
  foreach(kind IN LISTS packages)
    cmake_language(CALL ${kind}_name ${row} name)
    list(APPEND names ${name})
  endforeach()
  set(${var} ${names} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT tar)
    message(FATAL_ERROR "The release files need GNU tar (apt-get install tar)")
  endif()
  package_time()
  # What the files are made of: the package time, the tools, and every file
  # that goes into them or says how. Where that is what the files in out
  # were made of, they stand, so that a second release makes them no more.
  file(GLOB_RECURSE scripts ${src}/cmake/*)
  set(made_of "${version} $ENV{SOURCE_DATE_EPOCH} ${without} ${cpack} ${rpmbuild} ${tar} ${zstd}")
  foreach(f IN ITEMS ${exe} ${page} ${page}.gz ${figures} ${rpmfile} ${build}/CPackConfig.cmake ${build}/cmake_install.cmake
          ${pkgbuild} ${build}/copyright ${build}/changelog.gz ${src}/README.md ${src}/changelog ${src}/LICENSES/MIT.txt
          ${src}/LICENSES/Unlicense.txt ${scripts})
    file(SHA256 ${f} hash)
    string(APPEND made_of "\n${hash} ${f}")
  endforeach()
  set(stamp ${out}-made-of.txt)
  if(EXISTS ${stamp} AND IS_DIRECTORY ${out})
    file(READ ${stamp} was)
    if(was STREQUAL made_of)
      message(STATUS "The files of ${processor} in ${out} are up to date")
      return()
    endif()
  endif()
  include(${CMAKE_CURRENT_LIST_DIR}/stage.cmake)
  file(REMOVE ${stamp})
  stage(${out})
  processor_files(${work} ${made})
  put(${out})
  file(WRITE ${stamp} "${made_of}")
  file(GLOB names RELATIVE ${out} ${out}/*)
  string(REPLACE ";" ", " names "${names}")
  message(STATUS "The files of ${processor} in ${out}: ${names}")
endif()
