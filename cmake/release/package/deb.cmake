# The Debian package of a processor, as cpack -G DEB makes it from the
# tree's own CPack config (cmake/modules/package.cmake says what it holds).
#
#   deb_name(ROW VAR)           VAR: word_VERSION_DEBIAN.deb
#   deb_make(ROW WORK MADE)     makes it in the folder WORK, into MADE
#
# ROW is the prefix of a processor's row (processor() of processors.cmake).

function(deb_name row var)
  set(${var} word_${version}_${${row}_debian}.deb PARENT_SCOPE)
endfunction()

function(deb_make row w made)
  deb_name(${row} name)
  # cpack gives the package's parts the modes of the files it writes, so its
  # umask is fixed.
  run(cpack sh -c "umask 022 && exec \"$0\" \"$@\"" ${cpack} -G DEB -B ${w} --config ${build}/CPackConfig.cmake)
  file(GLOB deb ${w}/*.deb)
  list(LENGTH deb n)
  if(NOT n EQUAL 1)
    stop("cpack made ${n} packages, not one: ${deb}")
  endif()
  get_filename_component(got ${deb} NAME)
  if(NOT got STREQUAL name)
    stop("cpack made ${got}, not ${name}")
  endif()
  file(COPY_FILE ${deb} ${made}/${name})
endfunction()
