# Configures, where it is not yet configured, and builds the tree of one
# processor of cmake/targets.txt other than the native one:
#
#   cmake -Dtriplet=T -Dsrc=DIR -Dbuild=DIR [-Dtargets=word,unit,...] [-Djobs=N]
#         [-DCMAKE_BUILD_TYPE=...] [-DWORDLIST=...] [-DWORD_HARDENING=...]
#         [-DWORD_WERROR=...] [-DBUILD_TESTING=...] -P cross.cmake
#
# with cmake/toolchains/T.cmake, passing on the options given; it builds the
# targets named (word where none are), N jobs at a time (one by default).
# The native build keeps these trees in cross/<triplet> of its own folder.

cmake_policy(VERSION 3.25)
foreach(v triplet src build)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "cross.cmake: -D${v}= is missing")
  endif()
endforeach()
if(NOT DEFINED targets OR targets STREQUAL "")
  set(targets word)
endif()
string(REPLACE "," ";" targets "${targets}")

find_program(cxx ${triplet}-g++)
if(NOT cxx)
  message(FATAL_ERROR "${triplet}-g++ is missing (apt-get install g++-${triplet})")
endif()

set(options)
foreach(v CMAKE_BUILD_TYPE WORDLIST WORD_HARDENING WORD_WERROR BUILD_TESTING)
  if(DEFINED ${v})
    list(APPEND options -D${v}=${${v}})
  endif()
endforeach()

# A tree already configured keeps its toolchain and takes the options again.
if(NOT EXISTS ${build}/CMakeCache.txt)
  list(APPEND options --toolchain ${src}/cmake/toolchains/${triplet}.cmake)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${src} -B ${build} ${options} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring ${build} failed")
endif()
if(NOT DEFINED jobs)
  set(jobs 1)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --parallel ${jobs} --target ${targets}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building ${targets} in ${build} failed")
endif()
