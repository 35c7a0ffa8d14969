# Included at configure time: the Debian package, as cpack -G DEB makes it
# from the component deb: the command stripped, the page gzipped as Debian
# does, the changelog and copyright that Debian keeps in /usr/share/doc,
# and lintian's overrides of this processor's link, each with its reason.
# Every time in it is that of the commit built
# (cmake/cpack/package-time.cmake). make package_source makes the release's
# source archive (cmake/channels/source/package-source.cmake).

# Before anything is installed, what is to be installed must all be built;
# the package's folders are rwxr-xr-x whatever the umask they are made
# with, and folders that were there before are left as they are.
installable(deb EXCLUDE_FROM_ALL)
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
# The command carries neither symbols nor the .comment section, the
# versions of the compiler and the libraries, which it does not need.
install(TARGETS word RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT deb EXCLUDE_FROM_ALL)
install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --strip-all --remove-section=.comment
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/word\" COMMAND_ERROR_IS_FATAL ANY)"
  COMPONENT deb EXCLUDE_FROM_ALL)
get_target_property(page man PAGE)
install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_BINARY_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian/${this_link} RENAME word
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT deb EXCLUDE_FROM_ALL)
install(CODE [[
  foreach(d IN LISTS word_fresh)
    file(CHMOD "${d}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
]] COMPONENT deb EXCLUDE_FROM_ALL)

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
find_program(GZIP gzip REQUIRED)
execute_process(COMMAND ${GZIP} -9n -c ${CMAKE_SOURCE_DIR}/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/.reuse/dep5
             ${CMAKE_SOURCE_DIR}/LICENSES/MIT.txt ${CMAKE_SOURCE_DIR}/LICENSES/Unlicense.txt ${CMAKE_SOURCE_DIR}/changelog)

set(CPACK_GENERATOR DEB)
set(CPACK_INSTALL_CMAKE_PROJECTS ${CMAKE_BINARY_DIR} word deb /)
facts(deb)
set(CPACK_PACKAGE_NAME ${deb_name})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${deb_packager}")
if(deb_url)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${deb_url})
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The processor built for, not the one building: a cross build's package is
# of its target.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${this_debian})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# cpack reads this when it makes the package: it sets the package's one
# time, and the figures of the list built.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-project.cmake)
set(CPACK_WORD_FIGURES ${figures})
set(CPACK_WORD_SOURCE_DIR ${CMAKE_SOURCE_DIR})
find_program(GIT git)
set(CPACK_WORD_GIT ${GIT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${deb_summary}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${deb_description}")
if(shipped)
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "
.
The @words@ words come from words_alpha.txt of the public-domain
dwyl/english-words repository; /usr/share/doc/word/copyright tells more.")
endif()
# make package_source makes the release's source archive, of the commit,
# by the source channel's script; the source folder as it stands, with its
# build folders, is never packed.
set(CPACK_SOURCE_GENERATOR External)
set(CPACK_SOURCE_INSTALLED_DIRECTORIES "")
set(CPACK_SOURCE_PACKAGE_FILE_NAME word-${PROJECT_VERSION}-source)
set(CPACK_EXTERNAL_ENABLE_STAGING OFF)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_SOURCE_DIR}/cmake/channels/source/package-source.cmake)
include(CPack)
