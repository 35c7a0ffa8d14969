# Run by the target release-files with cmake -P, and included by the driver
# (release.cmake) for its own tree: one processor's files, every channel's
# (NAME_make of channels.cmake), of the values of the tree it is run for
# (release_values of cmake/modules/release.cmake), made all at once into
# -Dout=DIR:
#
#   cmake RELEASE_VALUES... -Dout=DIR [-Dwithout=TOOL;...] -P files.cmake
#
# without names tools to take as missing. Every time in the files is the
# package time (cmake/cpack/package-time.cmake), and every file's mode and
# owner is set, so that two builds of one commit give the same bytes in any
# folder, at any time, in any time zone, with any umask.
cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/trees.cmake)

# processor_files(R WORK MADE): the files of R's processor, made in the
# folder WORK and copied into MADE, of the command stripped as in the
# Debian package, no symbols and no .comment, which R_stripped names.
function(processor_files r w made)
  processor(${${r}_processor} row)
  message(STATUS "Making the files of ${${r}_processor}")
  file(MAKE_DIRECTORY ${w})
  set(${r}_stripped ${w}/word)
  file(COPY_FILE ${${r}_exe} ${${r}_stripped})
  run(objcopy ${${r}_objcopy} --strip-all --remove-section=.comment ${${r}_stripped})
  each_in(make ${r} ${w} row ${made})
endfunction()

# others_files(R MADE): the files of each other processor that this build
# builds (R_trees) and without does not name, which the tree of that
# processor makes, cross/NAME of this build, all the trees at once
# (trees.cmake), copied into MADE; of the rest, what is not made, one line
# a processor.
function(others_files r made)
  set(built "")
  processors(order)
  foreach(p IN LISTS order)
    if(p IN_LIST ${r}_trees AND NOT p IN_LIST ${r}_without)
      list(APPEND built ${p})
    elseif(p IN_LIST ${r}_trees OR p IN_LIST ${r}_missing)
      processor(${p} row)
      gathered(names names ${r} row always)
      list(JOIN names ", " names)
      string(REPLACE "_" "-" package g++-${row_triplet})
      message(STATUS "Not made: ${names}, ${row_triplet}-g++ is missing (apt-get install ${package})")
    endif()
  endforeach()
  trees("${built}" release-files)
  foreach(p IN LISTS built)
    set(files ${${r}_build}/cross/${p}/release-files)
    file(GLOB names RELATIVE ${files} ${files}/*)
    foreach(f IN LISTS names)
      file(COPY_FILE ${files}/${f} ${made}/${f})
    endforeach()
  endforeach()
endfunction()

# made_of(R VAR): VAR, what the files are made of: the package time, the
# tools, and every file that goes into them or says how.
function(made_of r var)
  set(made_of "${${r}_version} $ENV{SOURCE_DATE_EPOCH} ${${r}_without}")
  release_tools(tools)
  foreach(t IN LISTS tools)
    string(REGEX REPLACE "=.*" "" t "${t}")
    string(APPEND made_of " ${${r}_${t}}")
  endforeach()
  set(src "${${r}_src}")
  set(parts ${${r}_exe} ${${r}_page} ${${r}_page}.gz ${${r}_figures} ${src}/README.md ${src}/changelog
      ${src}/LICENSES/MIT.txt ${src}/LICENSES/Unlicense.txt)
  gathered(inputs files ${r})
  list(APPEND parts ${files})
  file(GLOB_RECURSE scripts ${src}/cmake/*)
  foreach(f IN LISTS parts scripts)
    file(SHA256 ${f} hash)
    string(APPEND made_of "\n${hash} ${f}")
  endforeach()
  set(${var} "${made_of}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  values(r)
  if(NOT r_tar)
    message(FATAL_ERROR "The release files need GNU tar (apt-get install tar)")
  endif()
  package_time(r)
  # Where what the files in out were made of is what they would be made of
  # now, they stand, so that a second release makes them no more.
  made_of(r made_of)
  set(stamp ${out}-made-of.txt)
  if(EXISTS ${stamp} AND IS_DIRECTORY ${out})
    file(READ ${stamp} was)
    if(was STREQUAL made_of)
      message(STATUS "The files of ${processor} in ${out} are up to date")
      return()
    endif()
  endif()
  file(REMOVE ${stamp})
  stage(${out})
  processor_files(r ${work} ${made})
  put(${out})
  file(WRITE ${stamp} "${made_of}")
  file(GLOB names RELATIVE ${out} ${out}/*)
  string(REPLACE ";" ", " names "${names}")
  message(STATUS "The files of ${processor} in ${out}: ${names}")
endif()
