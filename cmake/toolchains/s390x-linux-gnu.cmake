# IBM Z, big-endian, built by g++-s390x-linux-gnu and run under qemu-user.
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
