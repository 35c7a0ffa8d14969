# Run by the target release-files with cmake -P, and included by the driver
# (release.cmake) for its own tree: one processor's three release files,
#
#   word_VERSION_DEBIAN.deb           the Debian package, as cpack -G DEB makes it
#   word-VERSION-UNAME-linux.tar.gz   the stripped command, its page, the README
#                                     and the licences, for any Linux on UNAME
#   word-VERSION-1.RPM.rpm            the RPM, by the build's word.spec
#
# DEBIAN, UNAME and RPM being its processor's row of CMakePresets.json, from
# the values of the tree it is run for (release_values in
# cmake/modules/release.cmake) and -Dout=DIR, where they go all at once:
#
#   cmake RELEASE_VALUES... -Dout=DIR [-Dwithout=rpmbuild] -P files.cmake
#
# Without rpmbuild there is no RPM, in one line. Every time in the files is
# the package time (cmake/cpack/package-time.cmake), and every file's mode
# and owner is set here, so that two builds of one commit give the same bytes
# in any folder, at any time, in any time zone, with any umask.

cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/processors.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)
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

# processor_files(WORK MADE): the three files, made in the folder WORK and
# copied into the folder MADE.
function(processor_files w made)
  processor(${processor} row)
  set(time $ENV{SOURCE_DATE_EPOCH})
  message(STATUS "Making the files of ${processor}")

  # The Debian package, from the build's own CPack config. cpack gives the
  # package's parts the modes of the files it writes, so its umask is fixed.
  run(cpack sh -c "umask 022 && exec \"$0\" \"$@\"" ${cpack} -G DEB -B ${w}/deb
      --config ${build}/CPackConfig.cmake)
  file(GLOB deb ${w}/deb/*.deb)
  list(LENGTH deb n)
  if(NOT n EQUAL 1)
    stop("cpack made ${n} packages, not one: ${deb}")
  endif()
  get_filename_component(name ${deb} NAME)
  if(NOT name STREQUAL "word_${version}_${row_debian}.deb")
    stop("cpack made ${name}, not word_${version}_${row_debian}.deb")
  endif()
  file(COPY_FILE ${deb} ${made}/${name})

  # The command stripped as in the Debian package: no symbols, no .comment.
  file(COPY_FILE ${exe} ${w}/word)
  run(objcopy ${objcopy} --strip-all --remove-section=.comment ${w}/word)

  # The binary archive: one folder, its entries sorted, root's with no names,
  # all of the package time, gzipped without a name or time.
  set(bin word-${version}-${row_uname}-linux)
  set(stage ${w}/bin/${bin})
  file(MAKE_DIRECTORY ${stage}/LICENSES)
  file(COPY_FILE ${w}/word ${stage}/word)
  file(COPY_FILE ${page} ${stage}/word.1)
  foreach(licence MIT Unlicense)
    file(COPY_FILE ${src}/LICENSES/${licence}.txt ${stage}/LICENSES/${licence}.txt)
  endforeach()
  # The README, its relative links to what the archive does not hold made
  # plain text: they lead into the source tree, which is not there.
  file(READ ${src}/README.md readme)
  string(REGEX MATCHALL "\\[[^]]*\\]\\([^)]*\\)" links "${readme}")
  list(REMOVE_DUPLICATES links)
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^\\[([^]]*)\\]\\(([^)#]*)(#[^)]*)?\\)$" "\\1;\\2" parts "${link}")
    list(GET parts 0 text)
    list(GET parts 1 target)
    if(NOT target STREQUAL "" AND NOT target MATCHES "^[a-z]+:" AND NOT EXISTS ${stage}/${target})
      string(REPLACE "${link}" "${text}" readme "${readme}")
    endif()
  endforeach()
  file(WRITE ${stage}/README.md "${readme}")
  set(r OWNER_READ GROUP_READ WORLD_READ)
  set(rx ${r} OWNER_WRITE OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
  file(CHMOD ${stage} ${stage}/LICENSES ${stage}/word PERMISSIONS ${rx})
  file(CHMOD ${stage}/word.1 ${stage}/README.md ${stage}/LICENSES/MIT.txt ${stage}/LICENSES/Unlicense.txt
       PERMISSIONS ${r} OWNER_WRITE)
  run(tar ${tar} --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner
      --mtime=@${time} --directory=${w}/bin ${bin}
      COMMAND ${gzip} -9n OUTPUT_FILE ${made}/${bin}.tar.gz)

  # The RPM, by word.spec, of the files already built.
  set(name word-${version}-1.${row_rpm}.rpm)
  if(NOT rpmbuild)
    message(STATUS "Not made: ${name}, rpmbuild is missing (apt-get install rpm)")
    return()
  endif()
  rpmbuild(${w}/rpm -bb --target ${row_rpm} ${rpmfile}
           --define "word_exe ${w}/word" --define "word_page ${page}.gz" --define "word_src ${src}")
  file(COPY_FILE ${w}/rpm/out/${name} ${made}/${name})
endfunction()

# source_rpm(WORK ARCHIVE FILE MADE): the source RPM, word-VERSION-1.src.rpm,
# of the source archive ARCHIVE and FILE, the word.spec in it, made in the
# folder WORK and copied into the folder MADE. It keeps its two files with
# their modes, which are set here, and its word.spec as rpmbuild read
# it, the folders and the jobs of the build in it: they are the same in
# every build, the folders relative to the one it runs in, which holds the
# archive.
function(source_rpm w archive rpmfile made)
  set(name word-${version}-1.src.rpm)
  file(MAKE_DIRECTORY ${w}/rpm)
  file(COPY_FILE ${archive} ${w}/rpm/word-${version}.tar.gz)
  file(COPY_FILE ${rpmfile} ${w}/rpm/word.spec)
  file(CHMOD ${w}/rpm/word-${version}.tar.gz ${w}/rpm/word.spec PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  rpmbuild(${w}/rpm -bs word.spec --define "_sourcedir ." --define "_builddir ." --define "_buildrootdir ."
           --define "_smp_build_ncpus 1")
  file(COPY_FILE ${w}/rpm/out/${name} ${made}/${name})
endfunction()

# rpmbuild(DIR ARGS...): rpmbuild ARGS, in the private top folder DIR, run
# there with a home of its own, so that no macros of the user's and no
# system database take part, its RPMs into DIR/out. Its build time and
# every file's time are the package time, its host and packager fixed
# names.
function(rpmbuild dir)
  file(MAKE_DIRECTORY ${dir})
  run(rpmbuild ${CMAKE_COMMAND} -E chdir ${dir} ${CMAKE_COMMAND} -E env HOME=${dir} ${rpmbuild} --quiet ${ARGN}
      --define "_topdir ${dir}/top" --define "_dbpath ${dir}/db" --define "_rpmdir ${dir}/out"
      --define "_srcrpmdir ${dir}/out"
      --define "_build_name_fmt %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm"
      --define "_buildhost reproducible" --define "packager word developers <dev@word.invalid>"
      --define "use_source_date_epoch_as_buildtime 1"
      --define "clamp_mtime_to_source_date_epoch 1"
      --define "_binary_payload w6.xzdio" --define "_source_payload w6.xzdio")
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
  set(made_of "${version} $ENV{SOURCE_DATE_EPOCH} ${without} ${cpack} ${rpmbuild} ${tar}")
  foreach(f IN ITEMS ${exe} ${page} ${page}.gz ${figures} ${rpmfile} ${build}/CPackConfig.cmake ${build}/cmake_install.cmake
          ${build}/copyright ${build}/changelog.gz ${src}/README.md ${src}/changelog ${src}/LICENSES/MIT.txt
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
  set(work ${out}-work)
  file(REMOVE_RECURSE ${out} ${work} ${stamp})
  file(MAKE_DIRECTORY ${work}/out)
  set(cleanup ${work})
  processor_files(${work} ${work}/out)
  file(RENAME ${work}/out ${out})
  file(REMOVE_RECURSE ${work})
  file(WRITE ${stamp} "${made_of}")
  file(GLOB names RELATIVE ${out} ${out}/*)
  string(REPLACE ";" ", " names "${names}")
  message(STATUS "The files of ${processor} in ${out}: ${names}")
endif()
