# Installing word: the command and its manual page, and the Debian package.
#
# cmake --install gives bin/word and share/man/man1/word.1, nothing else.
# The package (cpack -G DEB) gives the command, the page gzipped as Debian
# does, and the words' copyright, which Debian keeps in /usr/share/doc.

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

# The words' licence, with a head that tells what it covers.
file(READ ${CMAKE_SOURCE_DIR}/wordlist/COPYING notice)
if(shipped)
  set(covers "The words built into /usr/bin/word are the 360,336 lines of words_alpha.txt
of the public-domain repository dwyl/english-words, at commit 7995690, that
are entirely 5 to 31 lowercase letters a to z, in that file's order. The
notice below tells where they come from and holds the repository's licence
whole.")
else()
  set(covers "The words built into /usr/bin/word are those of ${WORDLIST},
not the list that word ships with; the notices below are those of the
shipped list and need not cover them.")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/copyright
"word: the words built into the command

${covers}

----------------------------------------------------------------------------

${notice}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/wordlist/COPYING)

install(TARGETS word RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT word)
install(FILES ${man}/word.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT man)
install(FILES ${man}/word.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT deb EXCLUDE_FROM_ALL)

# One package of the command and the deb component; the plain page stays out.
set(CPACK_GENERATOR DEB)
set(CPACK_INSTALL_CMAKE_PROJECTS ${CMAKE_BINARY_DIR} word word / ${CMAKE_BINARY_DIR} word deb /)
set(CPACK_PACKAGE_NAME word)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "word developers <dev@word.invalid>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print one random English word")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "word writes one English word, chosen at random from a list built into the
program, and a line feed. Every run chooses afresh and independently. It
takes no options and fits in shell loops and scripts: passphrases, test
data, names, games. It is one static executable and needs no library.")
if(shipped)
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "
.
The 360,336 words come from words_alpha.txt of the public-domain
dwyl/english-words repository; /usr/share/doc/word/copyright tells more.")
endif()
include(CPack)

if(BUILD_TESTING)
  set(common ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${WORDLIST} ${PROJECT_VERSION})
  add_test(NAME Man.Page COMMAND sh ${CMAKE_SOURCE_DIR}/tests/man_test.sh
           ${CMAKE_COMMAND} $<TARGET_FILE:mkblock> ${common})
  foreach(mode install deb)
    add_test(NAME Install.${mode} COMMAND sh ${CMAKE_SOURCE_DIR}/tests/package_test.sh
             ${mode} ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND} ${common})
  endforeach()
  # cpack takes the longest: start it first.
  set_tests_properties(Install.deb PROPERTIES COST 100)
endif()
