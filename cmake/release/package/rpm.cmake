# The RPM of a processor, and the source RPM, both by the build's word.spec.
#
#   rpm_name(ROW VAR)              VAR: word-VERSION-1.RPM.rpm, and one such
#                                  for each architecture of RPMALSO
#   rpm_make(ROW WORK MADE)        makes it in the folder WORK, into MADE,
#                                  of the files already built: the stripped
#                                  command of files.cmake, stripped, and the
#                                  page gzipped
#   rpm_source(WORK ARCHIVE FILE MADE)
#                                  the source RPM, word-VERSION-1.src.rpm, of
#                                  the source archive ARCHIVE and FILE, the
#                                  word.spec in it
#
# ROW is the prefix of a processor's row (processor() of processors.cmake).
# Without rpmbuild neither is made, in one line.

function(rpm_name row var)
  set(names "")
  foreach(arch IN LISTS ${row}_rpm ${row}_rpmalso)
    list(APPEND names word-${version}-1.${arch}.rpm)
  endforeach()
  set(${var} ${names} PARENT_SCOPE)
endfunction()

# One for the row's RPM architecture, and one for each of its rpmalso, of
# the same files.
function(rpm_make row w made)
  rpm_name(${row} names)
  if(NOT rpmbuild)
    string(REPLACE ";" ", " names "${names}")
    message(STATUS "Not made: ${names}, rpmbuild is missing (apt-get install rpm)")
    return()
  endif()
  foreach(arch IN LISTS ${row}_rpm ${row}_rpmalso)
    rpmbuild(${w}/${arch} -bb --target ${arch} ${rpmfile}
             --define "word_exe ${stripped}" --define "word_page ${page}.gz" --define "word_src ${src}")
    file(COPY_FILE ${w}/${arch}/out/word-${version}-1.${arch}.rpm ${made}/word-${version}-1.${arch}.rpm)
  endforeach()
endfunction()

# It keeps its two files with their modes, which are set here, and its
# word.spec as rpmbuild read it, the folders and the jobs of the build in it:
# they are the same in every build, the folders relative to the one it runs
# in, which holds the archive.
function(rpm_source w archive rpmfile made)
  set(name word-${version}-1.src.rpm)
  if(NOT rpmbuild)
    message(STATUS "Not made: ${name}, rpmbuild is missing (apt-get install rpm)")
    return()
  endif()
  file(MAKE_DIRECTORY ${w})
  file(COPY_FILE ${archive} ${w}/word-${version}.tar.gz)
  file(COPY_FILE ${rpmfile} ${w}/word.spec)
  file(CHMOD ${w}/word-${version}.tar.gz ${w}/word.spec PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  rpmbuild(${w} -bs word.spec --define "_sourcedir ." --define "_builddir ." --define "_buildrootdir ."
           --define "_smp_build_ncpus 1")
  file(COPY_FILE ${w}/out/${name} ${made}/${name})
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
