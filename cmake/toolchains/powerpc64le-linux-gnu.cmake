# 64-bit POWER, little-endian, built by g++-powerpc64le-linux-gnu and run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
