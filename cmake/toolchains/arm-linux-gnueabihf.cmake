# 32-bit ARM, ARMv7 with hardware floating point, built by g++-arm-linux-gnueabihf and run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
