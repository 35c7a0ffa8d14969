# Included at configure time: writes PKGBUILD, what makepkg builds the Arch
# Linux package by, into the build folder from cmake/release/PKGBUILD.in,
# with the version. The source's own PKGBUILD, which the source archive
# carries, must be this file: the release stops where it is not, and says
# how to make it so, as for word.spec.
configure_file(${CMAKE_SOURCE_DIR}/cmake/release/PKGBUILD.in ${CMAKE_BINARY_DIR}/PKGBUILD @ONLY)
