# The release files: cmake --build build --target release writes them into
# build/release/ (cmake/mkrelease.cmake says which and how), from the
# command and the page of this build and the Debian package of its CPack
# config, and the same of each other processor of cmake/targets.txt, built
# in cross-release/<triplet> of this folder. The tools that they need are
# found here, and the cross compilers and emulators when the release is
# made; where rpmbuild, git or reuse is missing, what needs it is left out
# with one line, and so is a processor whose cross compiler or emulator is
# missing.

find_program(TAR tar)
find_program(RPMBUILD rpmbuild)
find_program(REUSE reuse)
# A native build makes the files of every processor; a cross build only its
# own.
set(others "")
if(NOT CMAKE_CROSSCOMPILING)
  target_triplets(others)
  list(REMOVE_ITEM others ${triplet})
endif()
# The other processors' trees are built with cross_options, each quoted.
list(TRANSFORM cross_options PREPEND "\"" OUTPUT_VARIABLE options)
list(TRANSFORM options APPEND "\"")
list(JOIN options " " options)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/release-config.cmake CONTENT "\
# What cmake/mkrelease.cmake takes from this build (cmake/release.cmake).
set(src \"${CMAKE_SOURCE_DIR}\")
set(build \"${CMAKE_BINARY_DIR}\")
set(version \"${PROJECT_VERSION}\")
set(triplet \"${triplet}\")
set(debian \"${this_debian}\")
set(uname \"${this_uname}\")
set(rpmarch \"${this_rpm}\")
set(others \"${others}\")
set(options ${options})
set(exe \"$<TARGET_FILE:word>\")
set(page \"${man}/word.1\")
set(figures \"${figures}\")
set(recipe \"${CMAKE_BINARY_DIR}/word-rpm.recipe\")
set(cpack \"${CMAKE_CPACK_COMMAND}\")
set(objcopy \"${CMAKE_OBJCOPY}\")
set(gzip \"${GZIP}\")
set(tar \"${TAR}\")
set(git \"${GIT}\")
set(rpmbuild \"${RPMBUILD}\")
set(reuse \"${REUSE}\")
")

add_custom_target(release
  COMMAND ${CMAKE_COMMAND} -Dconfig=${CMAKE_BINARY_DIR}/release-config.cmake
          -Dout=${CMAKE_BINARY_DIR}/release -P ${CMAKE_SOURCE_DIR}/cmake/mkrelease.cmake
  COMMENT "Making the release files in ${CMAKE_BINARY_DIR}/release"
  VERBATIM)
add_dependencies(release word man)

if(BUILD_TESTING)
  # Release.make makes the files into build/test-release/, which the rest
  # look at; Release.bare makes them as if git, rpmbuild, reuse and the cross
  # compilers were missing; Release.changelog configures copies whose changelog is wrong;
  # Release.fails and Release.owner make releases that must stop
  # (tests/release_test.sh says how).
  foreach(mode make bare changelog fails owner package_source archive lintian rpm rpmlint source sums)
    add_test(NAME Release.${mode} COMMAND sh ${CMAKE_SOURCE_DIR}/tests/release_test.sh
             ${mode} ${CMAKE_COMMAND} ${common})
  endforeach()
  set_tests_properties(Release.make PROPERTIES FIXTURES_SETUP release COST 90)
  set_tests_properties(Release.archive Release.lintian Release.rpm Release.rpmlint Release.source Release.sums
                       Release.package_source PROPERTIES FIXTURES_REQUIRED release)
  set_tests_properties(Release.lintian Release.rpm Release.rpmlint Release.source Release.sums Release.owner
                       Release.package_source PROPERTIES SKIP_RETURN_CODE 77)
  # cpack writes its install manifest into the build folder: one at a time.
  set_tests_properties(Release.make Release.bare Release.fails Release.owner Release.package_source Install.make
                       Install.foreign PROPERTIES RESOURCE_LOCK cpack)
endif()
