# Read by cmake when it first configures a tree for one processor of
# CMakePresets.json, which names it, and WORD_PROCESSOR, the processor:
#
#   cmake --preset riscv64
#   cmake -S . -B DIR --toolchain cmake/toolchain.cmake -DWORD_PROCESSOR=riscv64
#
# It builds with Debian's cross compiler for it (g++-<triplet>). Where that
# is not this machine's processor, the tests run under qemu-user, and the
# target's C library is found under /usr/<triplet>, where Debian's cross
# packages put it.
if(NOT WORD_PROCESSOR)
  message(FATAL_ERROR "cmake/toolchain.cmake builds for the processor named by -DWORD_PROCESSOR=, one of CMakePresets.json")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WORD_PROCESSOR)
include(${CMAKE_CURRENT_LIST_DIR}/modules/processors.cmake)
processor(${WORD_PROCESSOR} row)

set(CMAKE_C_COMPILER ${row_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${row_triplet}-g++)
set(CMAKE_ASM_COMPILER ${row_triplet}-gcc)
# Native where this machine's own compiler builds for the processor too.
compiler_processor(c++ native)
if(native STREQUAL WORD_PROCESSOR)
  return()
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${row_uname})
# The build needs no emulator; only the tests do.
find_program(WORD_QEMU qemu-${row_qemu})
if(WORD_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WORD_QEMU} -L /usr/${row_triplet})
endif()

# Libraries and headers of the target only; programs of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${row_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
