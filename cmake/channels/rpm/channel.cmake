# The RPMs of each processor, word-VERSION-RELEASE.RPM.rpm for the row's RPM
# architecture and one of the same files for each of its rpmalso, and the
# source RPM, word-VERSION-RELEASE.src.rpm, all by the build's word.spec
# (configure.cmake writes it from word.spec.in); a signed release signs
# each in its header and makes the rpm-md repository of them, dnf/
# (rpm-md.cmake). Without rpmbuild there are none, in one line.
include(${CMAKE_CURRENT_LIST_DIR}/rpm-md.cmake)

function(rpm_tools var)
  set(${var} rpmbuild=rpmbuild=rpm rpmsign=rpmsign=rpm createrepo=createrepo_c=createrepo-c -=rpmlint=rpmlint
      -=dnf=dnf -=zypper=zypper -=find-debuginfo=debugedit -=eu-strip=elfutils -=cpio=cpio PARENT_SCOPE)
endfunction()

# rpmfile: the word.spec to take, the build's unless given.
function(rpm_values var)
  set(${var} rpmfile=word.spec PARENT_SCOPE)
endfunction()

function(rpm_names r row when var)
  set(names "")
  set(v ${${r}_version}-${${r}_release})
  if(NOT row STREQUAL "-" AND when STREQUAL always)
    foreach(arch IN LISTS ${row}_rpm ${row}_rpmalso)
      list(APPEND names word-${v}.${arch}.rpm)
    endforeach()
  elseif(row STREQUAL "-" AND when STREQUAL always)
    set(names word-${v}.src.rpm)
  elseif(row STREQUAL "-")
    set(names dnf/)
  endif()
  set(${var} ${names} PARENT_SCOPE)
endfunction()

# rpm, a processor's RPMs; srpm, the source RPM.
function(rpm_kinds var)
  set(${var} processor=rpm once=srpm once.signed=dnf PARENT_SCOPE)
endfunction()

function(rpm_inputs r var)
  set(${var} ${${r}_rpmfile} PARENT_SCOPE)
endfunction()

# The word.spec that the source archive holds is what a packager and the
# source RPM build by: it must be the one that this build wrote.
function(rpm_check r)
  if(${r}_shipped)
    committed(${r} word.spec cmake/channels/rpm/word.spec.in ${${r}_rpmfile})
  endif()
  if(${r}_key AND ${r}_rpmbuild AND NOT ${r}_rpmsign)
    stop("No release: WORD_SIGNING_KEY is given, and rpmsign is missing (apt-get install rpm)")
  endif()
endfunction()

# Of the files already built: the stripped command and the page gzipped.
function(rpm_make r w row made)
  rpm_names(${r} ${row} always names)
  list(JOIN names ", " all)
  not_made(${r} "${all}" rpmbuild)
  if(not_made)
    return()
  endif()
  set(arches ${${row}_rpm} ${${row}_rpmalso})
  foreach(arch name IN ZIP_LISTS arches names)
    rpmbuild(${r} ${w}/${arch} -bb --target ${arch} ${${r}_rpmfile}
             --define "word_exe ${${r}_stripped}" --define "word_page ${${r}_page}.gz" --define "word_src ${${r}_src}")
    file(COPY_FILE ${w}/${arch}/out/${name} ${made}/${name})
  endforeach()
endfunction()

# The source RPM keeps its two files with their modes, which are set here,
# and its word.spec as rpmbuild read it, the folders and the jobs of the
# build in it: they are the same in every build, the folders relative to
# the one it runs in, which holds the archive.
function(rpm_once r w made)
  rpm_names(${r} - always name)
  set(archive word-${${r}_version}.tar.gz)
  if(${r}_rpmbuild AND NOT ${r}_commit)
    message(STATUS "Not made: ${name}, ${${r}_why}")
    return()
  endif()
  not_made(${r} ${name} rpmbuild)
  if(not_made)
    return()
  endif()
  run(tar ${${r}_tar} -xzf ${made}/${archive} -C ${w} word-${${r}_version}/word.spec)
  file(COPY_FILE ${made}/${archive} ${w}/${archive})
  file(RENAME ${w}/word-${${r}_version}/word.spec ${w}/word.spec)
  file(CHMOD ${w}/${archive} ${w}/word.spec PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  rpmbuild(${r} ${w} -bs word.spec --define "_sourcedir ." --define "_builddir ." --define "_buildrootdir ."
           --define "_smp_build_ncpus 1")
  file(COPY_FILE ${w}/out/${name} ${made}/${name})
endfunction()

function(rpm_sign r key made)
  file(GLOB rpms RELATIVE ${made} ${made}/*.rpm)
  foreach(rpm IN LISTS rpms)
    run("rpmsign of ${rpm}" ${${r}_rpmsign} --addsign --define "_gpg_name ${key}" --define "__gpg ${${r}_gpg}"
        ${made}/${rpm})
  endforeach()
endfunction()

function(rpm_repo r w key made)
  file(GLOB rpms RELATIVE ${made} ${made}/*.rpm)
  list(FILTER rpms EXCLUDE REGEX "\\.src\\.rpm$")
  file(GLOB kept ${made}/dnf/*.rpm)
  if(rpms OR kept)
    not_made(${r} dnf/ createrepo)
    if(NOT not_made)
      dnf_repo(${r} ${key} "${rpms}" ${made})
    endif()
  endif()
endfunction()

# What a publish keeps of the rpm-md repository, every version's RPM, and
# what it replaces last: repomd.xml and its signature, which name the rest
# of repodata/, whose names createrepo_c makes of their sums, so that they
# never change once written.
function(rpm_kept var)
  set(${var} /dnf/*.rpm PARENT_SCOPE)
endfunction()

function(rpm_entries var)
  set(${var} /dnf/repodata/repomd.xml /dnf/repodata/repomd.xml.asc /dnf/repodata/repomd.xml.key
      /dnf/word-signing-key.asc /dnf/word.repo PARENT_SCOPE)
endfunction()

# rpmbuild(R DIR ARGS...): rpmbuild ARGS, in the private top folder DIR, run
# there with a home of its own, so that no macros of the user's and no
# system database take part, its RPMs into DIR/out. Its build time and
# every file's time are the package time, its host a fixed name, its
# packager the package facts'.
function(rpmbuild r dir)
  file(MAKE_DIRECTORY ${dir})
  run(rpmbuild ${CMAKE_COMMAND} -E chdir ${dir} ${CMAKE_COMMAND} -E env HOME=${dir} ${${r}_rpmbuild} --quiet ${ARGN}
      --define "_topdir ${dir}/top" --define "_dbpath ${dir}/db" --define "_rpmdir ${dir}/out"
      --define "_srcrpmdir ${dir}/out"
      --define "_build_name_fmt %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm"
      --define "_buildhost reproducible" --define "packager ${${r}_packager}"
      --define "use_source_date_epoch_as_buildtime 1"
      --define "clamp_mtime_to_source_date_epoch 1"
      --define "_binary_payload w6.xzdio" --define "_source_payload w6.xzdio")
endfunction()
