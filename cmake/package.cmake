# The manual page, made from the figures of the list word is built from.

find_program(GZIP gzip REQUIRED)

file(REAL_PATH ${WORDLIST} list)
file(REAL_PATH ${CMAKE_SOURCE_DIR}/wordlist/words.txt ours)
if(list STREQUAL ours)
  set(shipped ON)
else()
  set(shipped OFF)
endif()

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

if(BUILD_TESTING)
  add_test(NAME Man.Page COMMAND sh ${CMAKE_SOURCE_DIR}/tests/man_test.sh
           ${CMAKE_COMMAND} $<TARGET_FILE:mkblock> ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${WORDLIST} ${PROJECT_VERSION})
endif()
