# What every cross toolchain file shares: each is named after its triplet,
# includes this file, and is set up from its row of cmake/targets.txt with
# Debian's cross compilers, its programs run under qemu-user.
cmake_path(GET CMAKE_PARENT_LIST_FILE STEM LAST_ONLY WORD_TRIPLET)
include(${CMAKE_CURRENT_LIST_DIR}/../targets.cmake)
target_row(${WORD_TRIPLET} row)
set(CMAKE_SYSTEM_PROCESSOR ${row_uname})

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${WORD_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${WORD_TRIPLET}-g++)
set(CMAKE_ASM_COMPILER ${WORD_TRIPLET}-gcc)

# The command is static; the build step and the tests are not, and find the
# target's C library under /usr/<triplet>, where Debian's cross packages
# put it.
find_program(WORD_QEMU qemu-${row_qemu})
if(NOT WORD_QEMU)
  message(FATAL_ERROR "qemu-${row_qemu} is missing (apt-get install qemu-user)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${WORD_QEMU} -L /usr/${WORD_TRIPLET})

# Libraries and headers of the target only; programs of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${WORD_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
