# Read by cpack before it makes a package (CPACK_PROJECT_CONFIG_FILE): the
# package time (package-time.cmake), and the description's figures, from the
# list as built (mkblock's figures.cmake), which configuring cannot know yet.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cpack/package-time.cmake)
if(EXISTS "${CPACK_WORD_FIGURES}")
  include(${CMAKE_CURRENT_LIST_DIR}/../../release/figures.cmake)
  words_built(words ${CPACK_WORD_FIGURES})
  string(REPLACE "@words@" "${words}" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
endif()
