# Included by the release's scripts, and run as a script (cmake -P) by the
# tests, which it prints the number for: the one rule for how many jobs a
# build of word's own takes.
#
#   jobs(VAR)   VAR: the -j of the make that runs it (MAKEFLAGS, as
#               cmake --build -j N sets it), else CTEST_PARALLEL_LEVEL, else
#               the cores that it may run on; never more than those
function(jobs var)
  # nproc counts the cores that this process may run on (taskset), cmake
  # all of the machine's.
  execute_process(COMMAND nproc OUTPUT_VARIABLE cores OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT cores MATCHES "^[0-9]+$")
    cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  set(n ${cores})
  if(" $ENV{MAKEFLAGS}" MATCHES " (-j *|--jobs=)([0-9]+)")
    set(n ${CMAKE_MATCH_2})
  elseif("$ENV{CTEST_PARALLEL_LEVEL}" MATCHES "^[0-9]+$")
    set(n $ENV{CTEST_PARALLEL_LEVEL})
  endif()
  if(n GREATER cores OR n LESS 1)
    set(n ${cores})
  endif()
  set(${var} ${n} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  jobs(n)
  message(NOTICE ${n})
endif()
