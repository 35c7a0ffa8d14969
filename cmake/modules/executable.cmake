# Included at configure time: how the command, and the programs built as it
# is, are compiled and linked.
#
#   link_block(TARGET BLOCKDIR)           links BLOCKDIR/block.bin into TARGET
#   harden(TARGET [dynamic])              compiles and links TARGET as the
#                                         command is, but for what it is made of
#   link_as_word(TARGET LIB BLOCKDIR [dynamic])
#                                         links TARGET as the command is linked
#   word_executable(NAME BLOCKDIR [dynamic])
#                                         the command, from main.cpp

# What ships, the command and its reader, is hardened: a stack protector
# wherever a function has an array or takes a local's address, and glibc's
# checked calls wherever a size is known (which needs optimization, so not in
# Debug builds). WORD_HARDENING=OFF is for sanitizer builds.
#
# The level is set with -Wp, as distributions set theirs (-Wp,-D_FORTIFY_SOURCE=2
# in CFLAGS): gcc hands every -D to the preprocessor before every -Wp, so a
# plain -D here would lose to a lower level in CFLAGS, and warn that it was
# redefined. These come after CFLAGS, and so are the last word.
option(WORD_HARDENING "Build the command and its reader with stack protector and _FORTIFY_SOURCE" ON)
set(hardening)
if(WORD_HARDENING)
  set(hardening -fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3>)
endif()
# The folders of the source and the build are mapped to fixed names wherever a
# path would be written into an object (debug info, where there is any), so
# that builds in other folders give the same bytes. A build given flags of
# its own (CXXFLAGS, as a distribution's packaging sets them) leaves the
# paths to those flags: its debug tools find the sources by them.
if(CMAKE_CXX_FLAGS STREQUAL "")
  set(map ON)
else()
  set(map OFF)
endif()
option(WORD_MAP_PATHS "Write the source and build folders into objects as . and build" ${map})
set(unpathed "")
if(WORD_MAP_PATHS)
  set(unpathed -ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
endif()

# Each target assembles a copy of wordlist/block.S.in of its own that names
# its block.bin by its whole path, quoted for the assembler, so that any
# folder name works; and since what a source depends on is a property of the
# source, shared by every target in a directory.
function(link_block target blockdir)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/${target}-block.S)
  string(REPLACE "\\" "\\\\" bin "${blockdir}/block.bin")
  string(REPLACE "\"" "\\\"" bin "${bin}")
  configure_file(${CMAKE_SOURCE_DIR}/wordlist/block.S.in ${copy} @ONLY)
  target_sources(${target} PRIVATE ${copy})
  set_source_files_properties(${copy} PROPERTIES OBJECT_DEPENDS ${blockdir}/block.bin)
endfunction()

# Its code hardened, one static executable (position independent where the
# C library can start one, as this processor's link says), relocated in full
# at start and then read-only (full RELRO), with a stack that cannot be
# executed. With "dynamic" it is linked against the shared C library
# instead, for tools that need to see its calls (valgrind's memcheck sees
# malloc only there). The benchmark's programs that time what the command
# does are linked by it too.
function(harden target)
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${warnings};${hardening}>" ${unpathed})
  if(NOT "${ARGN}" STREQUAL dynamic)
    target_link_options(${target} PRIVATE -${this_link})
  endif()
  target_link_options(${target} PRIVATE LINKER:-z,relro LINKER:-z,now LINKER:-z,noexecstack)
endfunction()

function(link_as_word target lib blockdir)
  target_link_libraries(${target} PRIVATE ${lib})
  harden(${target} ${ARGN})
  link_block(${target} ${blockdir})
endfunction()

function(word_executable name blockdir)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/main.cpp)
  link_as_word(${name} liststream ${blockdir} ${ARGN})
endfunction()
