# Run by the target release with cmake -P: the driver, which makes every
# file of the release in one folder, out, each channel its own
# (channels.cmake, and the manifest that the build writes names them all):
# this tree's processor's, then each other's, which the tree of that
# processor makes, cross/NAME of this build (trees.cmake), all the trees at
# once; the files made once; SHA256SUMS; and with a signing key, the
# fingerprint key or else the environment's WORD_SIGNING_KEY, the signed
# files (sign.cmake) and the repositories, which name the URL url, else
# WORD_REPO_URL, where one is given:
#
#   cmake RELEASE_VALUES... -Dout=DIR [-Dkey=FINGERPRINT] [-Durl=URL] [-Dfirst=TARGETS]
#         [-Dwithout=TOOL;...;PROCESSOR;...] [-Dreadme=FILE] -P release.cmake
#
# with the values of cmake/modules/release.cmake; without names tools, and
# processors whose cross compiler, to take as missing; first, the targets
# to build in this tree first; readme, the README whose line "Key
# fingerprint:" must name the key of a signed release (sign.cmake), the
# source's own unless given. What cannot be made for want of a tool or a
# cross compiler is one line, and the rest is made all the same. A step
# that fails stops the release, naming the step, and leaves neither the
# work folder behind nor anything in out but the release that was there
# before: the files are made in the work folder and take the place of out
# only when all are made.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/files.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/checkout.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/sign.cmake)

values(r)
if(NOT r_tar)
  message(FATAL_ERROR "The release files need GNU tar (apt-get install tar)")
endif()
stage(${out})
package_time(r)
checkout("${r_git}" ${src} r_commit r_why)
if(r_why MATCHES "^git refuses")
  stop("No release: ${r_why}")
endif()
set(key "${r_key}")
if(NOT readme)
  set(readme ${src}/README.md)
endif()
if(key)
  signing_key(r "${key}" ${work})
  readme_key(${readme} ${key})
else()
  gathered(names unsigned r - signed)
  list(POP_BACK unsigned last)
  list(JOIN unsigned ", " unsigned)
  message(STATUS "Not signed: no WORD_SIGNING_KEY is given, so no package is signed, and there is no "
                 "SHA256SUMS.asc, word-signing-key.asc, ${unsigned} or ${last}")
endif()
each(check r)

# Nothing is built before here, so that a release that cannot be made
# stops at once; then the targets of first in this tree, the command and
# its page where the target release runs this.
if(first)
  build_here("${first}")
endif()
processor_files(r ${work}/${processor} ${made})
others_files(r ${made})
each_in(once r ${work}/once ${made})

if(key)
  each(sign r ${key} ${made})
  public_key(r ${key} ${made})
endif()
file(GLOB names RELATIVE ${made} ${made}/*)
list(SORT names)
sums(${made})
set(sums SHA256SUMS)
if(key)
  sign_sums(r ${key} ${made})
  each_in(repo r ${work}/repo ${key} ${made})
  gathered(names folders r - signed)
  list(FILTER folders INCLUDE REGEX "/$")
  foreach(f IN ITEMS SHA256SUMS.asc ${folders})
    if(EXISTS ${made}/${f})
      list(APPEND sums ${f})
    endif()
  endforeach()
endif()
put(${out})
list(JOIN names ", " names)
list(JOIN sums ", " sums)
message(STATUS "Release files in ${out}: ${names}, ${sums}")
