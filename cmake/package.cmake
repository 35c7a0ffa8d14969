# Installing word: the command and its manual page, the Debian package, and
# the release files (cmake/release.cmake).
#
# cmake --install gives bin/word and share/man/man1/word.1, nothing else,
# and where either is not built yet, neither: building word builds the page.
# The package (cpack -G DEB) gives the command stripped, the page gzipped as
# Debian does, the changelog and copyright that Debian keeps in
# /usr/share/doc, and lintian's overrides, each with its reason. Every time
# in it is that of the commit built (cmake/package-time.cmake).

include(GNUInstallDirs)
find_program(GZIP gzip REQUIRED)

set(man ${CMAKE_BINARY_DIR}/man)
add_custom_command(
  OUTPUT ${man}/word.1 ${man}/word.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${man}
  COMMAND ${CMAKE_COMMAND} -Dfigures=${figures} -Dlist=${list} -Dshipped=${shipped}
          -Dversion=${PROJECT_VERSION} -Dgzip=${GZIP} -Dout=${man}
          -P ${CMAKE_SOURCE_DIR}/man/page.cmake
  DEPENDS ${figures} ${CMAKE_SOURCE_DIR}/man/page.cmake ${CMAKE_SOURCE_DIR}/man/word.1.in
  COMMENT "Writing the manual page"
  VERBATIM)
add_custom_target(man ALL DEPENDS ${man}/word.1 ${man}/word.1.gz)
add_dependencies(man block)
add_dependencies(word man)

# The package's copyright: .reuse/dep5, which is already in Debian's
# machine-readable format, with the program's MIT licence under Debian's
# name for it, Expat, and each licence's text, from LICENSES/, as a
# stand-alone paragraph, as the format indents it.
function(indented var text)
  string(STRIP "${text}" text)
  string(REPLACE "\n" "\n " text " ${text}")
  # An empty line is a lone dot; twice, since a run of empty lines overlaps.
  string(REPLACE "\n \n" "\n .\n" text "${text}")
  string(REPLACE "\n \n" "\n .\n" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
file(READ ${CMAKE_SOURCE_DIR}/.reuse/dep5 dep5)
string(STRIP "${dep5}" dep5)
string(REPLACE "\nLicense: MIT\n" "\nLicense: Expat\n" dep5 "${dep5}")
string(FIND "${dep5}" "\n\n" cut)
string(SUBSTRING "${dep5}" 0 ${cut} head)
string(SUBSTRING "${dep5}" ${cut} -1 files)
if(shipped)
  set(covers "The words built into /usr/bin/word are those of wordlist/words.txt.")
else()
  set(covers "The words built into /usr/bin/word are those of ${WORDLIST},
not the list that word ships with, wordlist/words.txt; the paragraphs below
need not cover them.")
endif()
indented(covers "${covers}")
file(READ ${CMAKE_SOURCE_DIR}/LICENSES/MIT.txt mit)
file(READ ${CMAKE_SOURCE_DIR}/LICENSES/Unlicense.txt unlicense)
indented(mit "${mit}")
indented(unlicense "${unlicense}")
file(WRITE ${CMAKE_BINARY_DIR}/copyright "${head}
Comment:
${covers}${files}

License: Expat
${mit}

License: Unlicense
${unlicense}
")

# The changelog that the project keeps, gzipped as Debian does; its latest
# entry must be of this version.
file(STRINGS ${CMAKE_SOURCE_DIR}/changelog top LIMIT_COUNT 1)
if(NOT top MATCHES "^word \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "changelog: the latest entry, \"${top}\", is not of version ${PROJECT_VERSION}")
endif()
execute_process(COMMAND ${GZIP} -9n -c ${CMAKE_SOURCE_DIR}/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/.reuse/dep5
             ${CMAKE_SOURCE_DIR}/LICENSES/MIT.txt ${CMAKE_SOURCE_DIR}/LICENSES/Unlicense.txt ${CMAKE_SOURCE_DIR}/changelog)

# Before anything is installed, what is to be installed must all be built.
set(exclude_deb EXCLUDE_FROM_ALL)
foreach(component word man deb)
  install(CODE "foreach(f [[$<TARGET_FILE:word>]] [[${man}/word.1]] [[${man}/word.1.gz]])
    if(NOT EXISTS \"\${f}\")
      message(FATAL_ERROR \"Nothing installed: \${f} is not built yet; build it first with: cmake --build '${CMAKE_BINARY_DIR}' --target word\")
    endif()
  endforeach()" COMPONENT ${component} ${exclude_${component}})
endforeach()

install(TARGETS word RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT word)
install(FILES ${man}/word.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT man)

# The package's folders are rwxr-xr-x whatever the umask they are made
# with; folders that were there before are left as they are.
set(owned ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR}
    ${CMAKE_INSTALL_DATADIR}/lintian/overrides)
install(CODE "set(word_fresh \"\")
  foreach(d ${owned})
    while(NOT d STREQUAL \".\")
      if(NOT EXISTS \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${d}\")
        list(APPEND word_fresh \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${d}\")
      endif()
      get_filename_component(d \"\${d}\" DIRECTORY)
      if(d STREQUAL \"\")
        set(d .)
      endif()
    endwhile()
  endforeach()
  if(NOT EXISTS \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    list(APPEND word_fresh \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  endif()" COMPONENT deb EXCLUDE_FROM_ALL)

# The package's files, all in the component deb. Its command carries neither
# symbols nor the .comment section, the versions of the compiler and the
# libraries, which the program does not need.
install(TARGETS word RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT deb EXCLUDE_FROM_ALL)
install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --strip-all --remove-section=.comment
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/word\" COMMAND_ERROR_IS_FATAL ANY)"
  COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${man}/word.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_BINARY_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT deb EXCLUDE_FROM_ALL)
# lintian's overrides are those of the link kind of this processor (cmake/targets.txt).
install(FILES ${CMAKE_SOURCE_DIR}/cmake/lintian/${this_link} RENAME word
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT deb EXCLUDE_FROM_ALL)
install(CODE [[
  foreach(d IN LISTS word_fresh)
    file(CHMOD "${d}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
]] COMPONENT deb EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_INSTALL_CMAKE_PROJECTS ${CMAKE_BINARY_DIR} word deb /)
set(CPACK_PACKAGE_NAME word)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "word developers <dev@word.invalid>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The processor built for, not the one building: a cross build's package is
# of its target.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${this_debian})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# cpack reads this when it makes the package: it sets the package's one
# time, and the figures of the list built.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/cpack-project.cmake)
set(CPACK_WORD_FIGURES ${figures})
set(CPACK_WORD_SOURCE_DIR ${CMAKE_SOURCE_DIR})
find_program(GIT git)
set(CPACK_WORD_GIT ${GIT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print one random English word")
# What the package is, the Debian package's and the RPM's alike.
set(about "word writes one English word, chosen at random from a list built into the
program, and a line feed. Every run chooses afresh and independently. It
takes no options and fits in shell loops and scripts: passphrases, test
data, names, games. It is one static executable and needs no library.")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${about}")
if(shipped)
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "
.
The @words@ words come from words_alpha.txt of the public-domain
dwyl/english-words repository; /usr/share/doc/word/copyright tells more.")
endif()
# make package_source makes the release's source archive, of the commit,
# by cmake/package-source.cmake; the source folder as it stands, with its
# build folders, is never packed.
set(CPACK_SOURCE_GENERATOR External)
set(CPACK_SOURCE_INSTALLED_DIRECTORIES "")
set(CPACK_SOURCE_PACKAGE_FILE_NAME word-${PROJECT_VERSION}-source)
set(CPACK_EXTERNAL_ENABLE_STAGING OFF)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_SOURCE_DIR}/cmake/package-source.cmake)
include(CPack)

if(BUILD_TESTING)
  set(common ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${WORDLIST} ${PROJECT_VERSION})
  add_test(NAME Man.Page COMMAND sh ${CMAKE_SOURCE_DIR}/tests/man_test.sh
           ${CMAKE_COMMAND} $<TARGET_FILE:mkblock> ${common})
  foreach(mode install nothing foreign make deb lintian)
    add_test(NAME Install.${mode} COMMAND sh ${CMAKE_SOURCE_DIR}/tests/package_test.sh
             ${mode} ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND} ${common})
  endforeach()
  # Install.make builds the package that the other two look at; cpack takes
  # the longest, so it starts first.
  set_tests_properties(Install.make PROPERTIES FIXTURES_SETUP package COST 100)
  set_tests_properties(Install.deb Install.lintian PROPERTIES FIXTURES_REQUIRED package)
  set_tests_properties(Install.lintian PROPERTIES SKIP_RETURN_CODE 77)
endif()

# The RPM's build recipe, and the release files with their tests.
include(${CMAKE_SOURCE_DIR}/cmake/rpm.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/release.cmake)
