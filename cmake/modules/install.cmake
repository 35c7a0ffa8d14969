# Included at configure time: what cmake --install installs, bin/word and
# share/man/man1/word.1, nothing else, and where either is not built yet,
# neither. (The Debian package installs its own component, deb, which
# cmake/channels/deb/configure.cmake adds.)
#
#   installable(COMPONENT [EXCLUDE_FROM_ALL])   the check that what is to be
#                                               installed is built, first in
#                                               COMPONENT

include(GNUInstallDirs)
get_target_property(page man PAGE)

function(installable component)
  install(CODE "foreach(f [[$<TARGET_FILE:word>]] [[${page}]] [[${page}.gz]])
    if(NOT EXISTS \"\${f}\")
      message(FATAL_ERROR \"Nothing installed: \${f} is not built yet; build it first with: cmake --build '${CMAKE_BINARY_DIR}' --target word\")
    endif()
  endforeach()" COMPONENT ${component} ${ARGN})
endfunction()
installable(word)
installable(man)

install(TARGETS word RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT word)
install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT man)
