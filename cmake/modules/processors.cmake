# Included at configure time, by the toolchain and by the release's scripts:
# the one reader of the processors that word is built for, the presets of
# CMakePresets.json, each named by its Debian architecture with its row in
# vendor.word.
#
#   processors(VAR)              VAR: every processor's name, in the file's order
#   processor(NAME PREFIX)       PREFIX_debian, the name, and PREFIX_COLUMN
#                                for each COLUMN of that processor's row, by
#                                its member's name (an array as a list);
#                                stops where there is none
#   columns(VAR)                 VAR: the names of the columns of a row, the
#                                first processor's
#   shell_row(NAME VAR)          VAR: the row of NAME as the shell's
#                                NAME=VALUE words, debian=NAME first, then
#                                every column, a list's items joined by
#                                spaces, quoted where a value needs it
#   processor_of(MACHINE VAR)    VAR: the processor whose triplet is MACHINE,
#                                as a compiler's -dumpmachine gives it, with or
#                                without a vendor (x86_64-pc-linux-gnu), else ""
#   compiler_processor(COMPILER VAR [MACHINE])
#                                VAR: the processor that COMPILER builds for,
#                                as its -dumpmachine says (MACHINE), else "":
#                                uname -m cannot tell (a MIPS machine says mips
#                                of either byte order, an ARMv6 armv6l)
#
# Run as a script (cmake -P), it writes each processor's triplet, one a
# line, or with -Drows=ON its shell_row.
include_guard(GLOBAL)
set(processors_file ${CMAKE_CURRENT_LIST_DIR}/../../CMakePresets.json)

function(processors var)
  file(READ ${processors_file} json)
  string(JSON n LENGTH "${json}" configurePresets)
  set(names "")
  math(EXPR last "${n} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${json}" configurePresets ${i} name)
    string(JSON row ERROR_VARIABLE none GET "${json}" configurePresets ${i} vendor word)
    if(NOT none)
      list(APPEND names ${name})
    endif()
  endforeach()
  set(${var} ${names} PARENT_SCOPE)
endfunction()

# row_json(NAME VAR): VAR, the row of the processor NAME as JSON; stops
# where there is none.
function(row_json name var)
  file(READ ${processors_file} json)
  string(JSON n LENGTH "${json}" configurePresets)
  math(EXPR last "${n} - 1")
  foreach(i RANGE ${last})
    string(JSON this GET "${json}" configurePresets ${i} name)
    string(JSON row ERROR_VARIABLE none GET "${json}" configurePresets ${i} vendor word)
    if(this STREQUAL name AND NOT none)
      set(${var} "${row}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "CMakePresets.json has no processor ${name}")
endfunction()

function(processor name prefix)
  row_json(${name} row)
  string(JSON n LENGTH "${row}")
  math(EXPR last "${n} - 1")
  foreach(j RANGE ${last})
    string(JSON column MEMBER "${row}" ${j})
    string(JSON type TYPE "${row}" ${column})
    string(JSON value GET "${row}" ${column})
    if(type STREQUAL ARRAY)
      # Its items, which are plain words.
      string(REGEX MATCHALL "\"[^\"]*\"" value "${value}")
      list(TRANSFORM value REPLACE "\"" "")
    endif()
    set(${prefix}_${column} "${value}" PARENT_SCOPE)
  endforeach()
  set(${prefix}_debian ${name} PARENT_SCOPE)
endfunction()

function(columns var)
  processors(names)
  list(GET names 0 first)
  row_json(${first} row)
  string(JSON n LENGTH "${row}")
  math(EXPR last "${n} - 1")
  set(list "")
  foreach(j RANGE ${last})
    string(JSON column MEMBER "${row}" ${j})
    list(APPEND list ${column})
  endforeach()
  set(${var} ${list} PARENT_SCOPE)
endfunction()

function(shell_row name var)
  processor(${name} row)
  columns(all)
  set(words "debian=${name}")
  foreach(column IN LISTS all)
    string(JOIN " " value ${row_${column}})
    if(NOT value MATCHES "^[A-Za-z0-9._,+-]*$")
      set(value "'${value}'")
    endif()
    string(APPEND words " ${column}=${value}")
  endforeach()
  set(${var} "${words}" PARENT_SCOPE)
endfunction()

function(processor_of machine var)
  string(REGEX REPLACE "^([^-]+)-[^-]+-(linux-.*)$" "\\1-\\2" unvendored "${machine}")
  processors(names)
  foreach(name IN LISTS names)
    processor(${name} row)
    if(row_triplet STREQUAL machine OR row_triplet STREQUAL unvendored)
      set(${var} ${name} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${var} "" PARENT_SCOPE)
endfunction()

function(compiler_processor compiler var)
  execute_process(COMMAND ${compiler} -dumpmachine OUTPUT_VARIABLE machine RESULT_VARIABLE rc
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(name "")
  if(rc EQUAL 0)
    processor_of("${machine}" name)
  else()
    set(machine "")
  endif()
  set(${var} ${name} PARENT_SCOPE)
  if(ARGC GREATER 2)
    set(${ARGV2} "${machine}" PARENT_SCOPE)
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  processors(names)
  foreach(name IN LISTS names)
    if(rows)
      shell_row(${name} line)
      message(NOTICE "${line}")
    else()
      processor(${name} row)
      message(NOTICE ${row_triplet})
    endif()
  endforeach()
endif()
