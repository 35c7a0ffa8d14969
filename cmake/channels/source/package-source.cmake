# Read by cpack for make package_source (cpack --config
# CPackSourceConfig.cmake), in place of packing the source folder as it
# stands, with its build folders:
# it makes the release's own source archive, of the commit checked out.
include(${CMAKE_CURRENT_LIST_DIR}/../../release/checkout.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/archive.cmake)

checkout("${CPACK_WORD_GIT}" ${CPACK_WORD_SOURCE_DIR} commit why)
if(NOT commit)
  message(FATAL_ERROR "No source archive: it is made from a commit, and ${why}")
endif()
set(file ${CPACK_PACKAGE_DIRECTORY}/word-${CPACK_PACKAGE_VERSION}.tar.gz)
source_archive("${CPACK_WORD_GIT}" ${CPACK_WORD_SOURCE_DIR} ${commit} ${CPACK_PACKAGE_VERSION} ${file})
# cpack writes word-VERSION-source.json beside it, its own description of
# what it packed, which nothing reads.
set(CPACK_EXTERNAL_BUILT_PACKAGES ${file})
