# 64-bit RISC-V, built by g++-riscv64-linux-gnu and run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
