# Included at configure time: what cmake --install installs, bin/word and
# share/man/man1/word.1, nothing else, and where either is not built yet,
# neither; and the component deb, which the Debian package is made of: the
# command stripped, the page gzipped as Debian does, the changelog and
# copyright that Debian keeps in /usr/share/doc (package.cmake writes them),
# and lintian's overrides, each with its reason.

include(GNUInstallDirs)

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
# lintian's overrides are those of this processor's link.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/release/lintian/${this_link} RENAME word
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT deb EXCLUDE_FROM_ALL)
install(CODE [[
  foreach(d IN LISTS word_fresh)
    file(CHMOD "${d}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
]] COMPONENT deb EXCLUDE_FROM_ALL)
