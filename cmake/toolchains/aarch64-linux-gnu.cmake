# 64-bit ARM, built by g++-aarch64-linux-gnu and run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
