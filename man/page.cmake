# Run by the build (man/CMakeLists.txt), with cmake -P: makes the manual
# page word.1, and word.1.gz as Debian compresses it, from word.1.in and the
# figures that mkblock wrote of the list word is built from.
#
#   cmake -Dfigures=F -Dlist=L -Dshipped=ON|OFF -Dversion=V -Dgzip=G -Dout=DIR -P page.cmake

cmake_policy(VERSION 3.25)
include(${figures})

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/release/figures.cmake)
foreach(n entries words letters block)
  grouped(${n} ${${n}})
endforeach()

if(shipped)
  set(source [[
The words are the lines of \fI\%words_alpha.txt\fP of the public-domain
repository \fI\%dwyl/english\-words\fP, at commit 7995690, that are
entirely 5 to 31 lowercase letters a to z, in that file's order.
The repository dedicates them to the public domain under the Unlicense.
Both licences come with
.BR word :
in \fI\%LICENSES/\fP of its source and of its archive, in
\fI\%/usr/share/licenses/word/\fP from its RPM and its Arch Linux package,
and in
\fI\%/usr/share/doc/word/copyright\fP from its Debian package.]])
else()
  string(REPLACE "\\" "\\e" list "${list}")
  set(source "The words are those of \\fI\\%${list}\\fP, the list that
.B word
was built from; their source and licence are those of that list.")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/word.1.in ${out}/word.1 @ONLY)
execute_process(COMMAND ${gzip} -9n -c ${out}/word.1 OUTPUT_FILE ${out}/word.1.gz RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${out}/word.1")
endif()
