# Run with cmake -P by the tests: the files in the folder made signed, and
# the repositories of them, each channel's (NAME_sign and NAME_repo of
# channels.cmake), as a signed release makes them, for the repositories of
# a release made elsewhere, such as the previous one:
#
#   cmake RELEASE_VALUES... -Dmade=DIR -Dkey=FINGERPRINT [-Durl=URL] -P repos.cmake
#
# with the values of cmake/modules/release.cmake.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/sign.cmake)

values(r)
set(work ${made}-work)
file(REMOVE_RECURSE ${work})
set(cleanup ${work})
signing_key(r ${key} ${work})
each(sign r ${key} ${made})
public_key(r ${key} ${made})
each_in(repo r ${work} ${key} ${made})
file(REMOVE_RECURSE ${work})
