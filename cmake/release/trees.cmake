# Included by the driver (release.cmake), and run with cmake -P by the tests:
# the trees of the other processors, one a processor in cross/NAME of the
# build, which the release and the cross tests share. Each is configured
# from its preset with the build's options, and all are built at once, as
# many jobs in all as jobs.cmake gives: GNU make runs one recipe a tree,
# and each tree's own make takes its jobs from that make's jobserver.
#
#   build_here(TARGETS)    builds TARGETS in the build itself
#   trees(NAMES TARGETS)   configures the tree of each processor of NAMES
#                          and builds TARGETS in it, its output in
#                          cross/NAME.log, once it holds the lock
#                          cross/NAME.lock; stops where one fails, that
#                          tree naming itself with the last lines of its log
#
#   cmake -Dsrc=SRC -Dbuild=BUILD -Doptions=OPTIONS -Dmake=MAKE -Dtrees=NAMES -Dtargets=TARGETS -P trees.cmake
#
# with the values of cmake/modules/release.cmake, builds them so; a second
# use of a tree rebuilds nothing that has not changed.

cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/jobs.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../modules/hostflags.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# shell_word(VAR VALUE): VALUE as one word of a recipe's shell, in make.
function(shell_word var value)
  string(REPLACE "'" "'\\''" value "${value}")
  string(REPLACE "$" "$$" value "${value}")
  set(${var} "'${value}'" PARENT_SCOPE)
endfunction()

function(trees names targets)
  if(NOT names)
    return()
  endif()
  if(NOT make)
    stop("The other processors' trees are built by GNU make, which is missing (apt-get install make)")
  endif()
  jobs(n)
  string(REPLACE ";" " " list "${names}")
  message(STATUS "Building ${targets} for ${list} in ${build}/cross, ${n} jobs in all")
  file(MAKE_DIRECTORY ${build}/cross)
  string(MD5 id "${names} ${targets}")
  set(mk ${build}/cross/trees-${id}.mk)
  set(recipe "")
  foreach(word IN ITEMS ${CMAKE_COMMAND} -Dsrc=${src} -Dbuild=${build} "-Doptions=${options}" "-Dtargets=${targets}")
    shell_word(word "${word}")
    string(APPEND recipe " ${word}")
  endforeach()
  shell_word(script ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
  set(rules ".PHONY: all ${list}\nall: ${list}\n")
  foreach(p IN LISTS names)
    string(APPEND rules "${p}:\n\t+@${recipe} -Dtree=${p} -P ${script}\n")
  endforeach()
  file(WRITE ${mk} "${rules}")
  # The make of the build that runs this gives it no jobserver: the pool is
  # a make of its own, of n jobs.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL
                          ${make} -s -j${n} -f ${mk} RESULT_VARIABLE rc)
  file(REMOVE ${mk})
  if(NOT rc EQUAL 0)
    stop("No release: the build of a processor's tree failed, as said above")
  endif()
endfunction()

# build_here(TARGETS): builds TARGETS in the build itself, in a make of its
# own of as many jobs, since the make that runs the driver gives it none.
function(build_here targets)
  jobs(n)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL
                          ${CMAKE_COMMAND} --build ${build} -j ${n} --target ${targets} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    stop("No release: the build of ${targets} in ${build} failed, as said above")
  endif()
endfunction()

# now(VAR): the time, in seconds, which SOURCE_DATE_EPOCH does not stand for.
function(now var)
  set(time $ENV{SOURCE_DATE_EPOCH})
  unset(ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP now "%s")
  set(ENV{SOURCE_DATE_EPOCH} ${time})
  set(${var} ${now} PARENT_SCOPE)
endfunction()

# tree(NAME): configures and builds one tree, the recipe of trees(). A tree
# is built by one process at a time: the release and the cross tests may
# reach it at once, and the second waits for the first, then finds built
# what the first built.
function(tree name)
  set(dir ${build}/cross/${name})
  set(log ${dir}.log)
  file(LOCK ${dir}.lock GUARD FUNCTION TIMEOUT 3600 RESULT_VARIABLE locked)
  if(NOT locked EQUAL 0)
    message(FATAL_ERROR "The tree of ${name}, ${dir}, stayed locked by another build (${dir}.lock): ${locked}")
  endif()
  now(start)
  # Configured again only where its options changed: its build configures
  # it again itself where its CMakeLists.txt did.
  set(configured ${dir}/word-options.txt)
  set(rc 0)
  set(out "")
  if(EXISTS ${configured})
    file(READ ${configured} was)
  endif()
  # A tree builds with its own toolchain's flags alone.
  unflagged(own)
  if(NOT EXISTS ${dir}/CMakeCache.txt OR NOT was STREQUAL "${src}\n${options}")
    file(REMOVE ${configured})
    execute_process(COMMAND ${own} ${CMAKE_COMMAND} --preset ${name} -S ${src} -B ${dir} -G "Unix Makefiles" ${options}
                    OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
    if(rc EQUAL 0)
      file(WRITE ${configured} "${src}\n${options}")
    endif()
  endif()
  file(WRITE ${log} "${out}")
  if(rc EQUAL 0)
    execute_process(COMMAND ${own} ${CMAKE_COMMAND} --build ${dir} --target ${targets}
                    OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
    file(APPEND ${log} "${out}")
  endif()
  if(NOT rc EQUAL 0)
    file(STRINGS ${log} lines)
    list(LENGTH lines n)
    if(n GREATER 40)
      math(EXPR first "${n} - 40")
      list(SUBLIST lines ${first} 40 lines)
    endif()
    list(JOIN lines "\n" tail)
    message(FATAL_ERROR "The tree of ${name}, ${dir}, failed (exit status ${rc}); the end of its log, ${log}:\n${tail}")
  endif()
  # What its release files leave out, said here: the tree's next build
  # writes its log anew.
  file(STRINGS ${log} lines REGEX "^-- Not made: ")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^-- " "" line "${line}")
    message(STATUS "${line}")
  endforeach()
  now(end)
  math(EXPR took "${end} - ${start}")
  message(STATUS "Built ${targets} for ${name} in ${took} s")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(tree)
    tree(${tree})
  else()
    trees("${trees}" "${targets}")
  endif()
endif()
