# Makes the release files in one folder, out, for the target release:
#
#   word_1.1.0_DEBIAN.deb             the Debian package, as cpack -G DEB makes it
#   word-1.1.0-UNAME-linux.tar.gz     the stripped command, its page, the README
#                                     and the licences, for any Linux on UNAME
#   word-1.1.0-1.RPM.rpm              the RPM, from its build recipe word-rpm.recipe
#   word-1.1.0.tar.gz                 the source of the commit, by git archive
#   word-1.1.0.spdx                   what reuse says of the source's files
#   SHA256SUMS                        the sha256 of each, for sha256sum -c
#
# the first three for each processor of cmake/targets.txt, DEBIAN, UNAME and
# RPM being the columns of its row: this build's own, and each other's from
# a tree of its own, cross-release/TRIPLET of this build, which is built
# here with the options of this one (a cross build makes only its own).
#
#   cmake -Dconfig=BUILD/release-config.cmake -Dout=DIR [-Dwithout=git;rpmbuild;reuse;TRIPLET...] -P mkrelease.cmake
#
# config holds what the build found (release.cmake writes it); without names
# tools to take as missing, and processors whose cross compiler to take as
# missing. Without rpmbuild there is no RPM, without git (or outside a
# checkout) no source archive, without reuse no SPDX document, and without
# a processor's cross compiler or emulator none of its three files; each is
# one line, and the rest is made all the same. A step that fails
# stops the release, naming the step, and leaves neither out nor the work
# folder behind: the files are made in the work folder and moved to out
# only when all are made. Every time in the
# files is the package time of cmake/package-time.cmake, and every file's
# mode and owner is set here, so that two builds of one commit give the same
# bytes in any folder, at any time, in any time zone, with any umask.

cmake_policy(VERSION 3.25)
# load(CONFIG): what a build's release config holds, less the tools of
# without.
macro(load config)
  include(${config})
  foreach(tool IN LISTS without)
    set(${tool} "")
  endforeach()
endmacro()
load(${config})
include(${src}/cmake/targets.cmake)
include(${src}/cmake/run.cmake)
include(${src}/cmake/checkout.cmake)
include(${src}/cmake/source.cmake)
include(${src}/cmake/figures.cmake)

if(NOT tar)
  message(FATAL_ERROR "The release files need GNU tar (apt-get install tar)")
endif()

set(work ${out}-work)
set(made ${work}/out)
file(REMOVE_RECURSE ${out} ${work})
file(MAKE_DIRECTORY ${made})
set(cleanup ${work})

# The package time, into SOURCE_DATE_EPOCH, which cpack, rpmbuild and
# string(TIMESTAMP) all take.
set(CPACK_WORD_SOURCE_DIR ${src})
set(CPACK_WORD_GIT ${git})
include(${src}/cmake/package-time.cmake)
set(time $ENV{SOURCE_DATE_EPOCH})

# The commit to take the source from, where src is a checkout's top.
checkout("${git}" ${src} commit why)
if(why MATCHES "^git refuses")
  stop("No release: ${why}")
endif()

# binaries(CONFIG): the three files of the processor of the build whose
# release config is CONFIG, made in work/TRIPLET.
function(binaries config)
  load(${config})
  set(w ${work}/${triplet})
  message(STATUS "Making the files of ${triplet}")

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
  if(NOT name STREQUAL "word_${version}_${debian}.deb")
    stop("cpack made ${name}, not word_${version}_${debian}.deb")
  endif()
  file(COPY_FILE ${deb} ${made}/${name})

  # The command stripped as in the Debian package: no symbols, no .comment.
  file(COPY_FILE ${exe} ${w}/word)
  run(objcopy ${objcopy} --strip-all --remove-section=.comment ${w}/word)

  # The binary archive: one folder, its entries sorted, root's with no names,
  # all of the package time, gzipped without a name or time.
  set(bin word-${version}-${uname}-linux)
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

  # The RPM, built in a private top folder with a home of its own, so that no
  # macros of the user's and no system database take part. Its build time
  # and every file's time are the package time, its host a fixed name.
  set(name word-${version}-1.${rpmarch}.rpm)
  if(NOT rpmbuild)
    message(STATUS "Not made: ${name}, rpmbuild is missing (apt-get install rpm)")
    return()
  endif()
  set(rpm ${w}/rpm)
  file(MAKE_DIRECTORY ${rpm})
  # The count in the description, from the list as built.
  words_built(words ${figures})
  run(rpmbuild ${CMAKE_COMMAND} -E env HOME=${rpm}
      ${rpmbuild} -bb --quiet --target ${rpmarch} ${recipe}
      --define "_topdir ${rpm}/top" --define "_dbpath ${rpm}/db" --define "_rpmdir ${rpm}/out"
      --define "_build_name_fmt %%{NAME}-%%{VERSION}-%%{RELEASE}.%%{ARCH}.rpm"
      --define "_buildhost reproducible"
      --define "use_source_date_epoch_as_buildtime 1"
      --define "clamp_mtime_to_source_date_epoch 1"
      --define "_binary_payload w6.xzdio"
      --define "word_exe ${w}/word" --define "word_page ${page}.gz" --define "word_src ${src}"
      --define "word_words ${words}")
  file(COPY_FILE ${rpm}/out/${name} ${made}/${name})
endfunction()

# This build's processor first, then each other one, in a tree of its own
# built here, each with as many jobs as there are cores.
binaries(${config})
cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
foreach(t IN LISTS others)
  target_row(${t} row)
  set(files "word_${version}_${row_debian}.deb, word-${version}-${row_uname}-linux.tar.gz, word-${version}-1.${row_rpm}.rpm")
  find_program(cxx ${t}-g++ NO_CACHE)
  find_program(qemu qemu-${row_qemu} NO_CACHE)
  if(NOT cxx OR t IN_LIST without)
    message(STATUS "Not made: ${files}, ${t}-g++ is missing (apt-get install g++-${t})")
  elseif(NOT qemu)
    message(STATUS "Not made: ${files}, qemu-${row_qemu} is missing (apt-get install qemu-user)")
  elseif(NOT EXISTS ${src}/cmake/toolchains/${t}.cmake)
    message(STATUS "Not made: ${files}, there is no cmake/toolchains/${t}.cmake")
  else()
    set(tree ${build}/cross-release/${t})
    message(STATUS "Building word for ${t} in ${tree}")
    run("the build for ${t}" ${CMAKE_COMMAND} -Dtriplet=${t} -Dsrc=${src} -Dbuild=${tree}
        -Dtargets=word,man -Djobs=${jobs} ${options} -DBUILD_TESTING=OFF -P ${src}/cmake/cross.cmake)
    binaries(${tree}/release-config.cmake)
  endif()
endforeach()

# The source of the commit (cmake/source.cmake).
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

# The SPDX document of the source: of the source archive's files, or where
# there is none, of the source tree's, less the .git and build folders.
# reuse writes the time it runs and a random namespace; the time becomes the
# package time and the namespace's UUID one named by the document's sha256.
if(NOT reuse)
  message(STATUS "Not made: word-${version}.spdx, reuse is missing (apt-get install reuse)")
else()
  if(NOT tree)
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
  run(reuse ${reuse} --root ${tree} spdx --output ${work}/reuse.spdx)
  file(READ ${work}/reuse.spdx doc)
  string(TIMESTAMP created "%Y-%m-%dT%H:%M:%SZ" UTC)
  string(REGEX REPLACE "\nCreated: [^\n]*\n" "\nCreated: ${created}\n" doc "${doc}")
  set(uuid "[0-9a-f]+-[0-9a-f]+-[0-9a-f]+-[0-9a-f]+-[0-9a-f]+")
  string(REGEX REPLACE "\n(DocumentNamespace: [^\n]*-)${uuid}\n" "\n\\1@uuid@\n" doc "${doc}")
  if(NOT doc MATCHES "\nCreated: ${created}\n" OR NOT doc MATCHES "\nDocumentNamespace: [^\n]*@uuid@\n")
    stop("reuse spdx wrote no Created and DocumentNamespace lines of the form known")
  endif()
  string(SHA256 hash "${doc}")
  string(UUID uuid NAMESPACE 6ba7b811-9dad-11d1-80b4-00c04fd430c8 NAME ${hash} TYPE SHA1)
  string(REPLACE "@uuid@" "${uuid}" doc "${doc}")
  file(WRITE ${made}/word-${version}.spdx "${doc}")
endif()

# The checksums, in sha256sum's format, by name; then all the files at once
# into out.
file(GLOB names RELATIVE ${made} ${made}/*)
list(SORT names)
set(sums "")
foreach(name IN LISTS names)
  file(SHA256 ${made}/${name} hash)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE ${made}/SHA256SUMS "${sums}")
file(RENAME ${made} ${out})
file(REMOVE_RECURSE ${work})
string(REPLACE ";" ", " names "${names}")
message(STATUS "Release files in ${out}: ${names}, SHA256SUMS")
