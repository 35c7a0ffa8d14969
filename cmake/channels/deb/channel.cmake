# The Debian package of each processor, word_VERSION_DEBIAN.deb, as cpack -G
# DEB makes it from the tree's own CPack config (configure.cmake says what
# it holds), and a signed release's apt repository of them, apt/
# (apt.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/apt.cmake)

function(deb_tools var)
  set(${var} ftparchive=apt-ftparchive=apt-utils -=lintian=lintian -=dpkg-buildpackage=dpkg-dev
      -=dh=debhelper -=apt-get=apt PARENT_SCOPE)
endfunction()

function(deb_names r row when var)
  set(names "")
  if(NOT row STREQUAL "-" AND when STREQUAL always)
    set(names word_${${r}_version}_${${row}_debian}.deb)
  elseif(row STREQUAL "-" AND when STREQUAL signed)
    set(names apt/)
  endif()
  set(${var} ${names} PARENT_SCOPE)
endfunction()

function(deb_inputs r var)
  set(b "${${r}_build}")
  set(${var} ${b}/CPackConfig.cmake ${b}/cmake_install.cmake ${b}/copyright ${b}/changelog.gz PARENT_SCOPE)
endfunction()

function(deb_make r row w made)
  deb_names(${r} ${row} always name)
  # The cpack of the cmake that runs this; it gives the package's parts the
  # modes of the files it writes, so its umask is fixed.
  run(cpack sh -c "umask 022 && exec \"$0\" \"$@\"" ${CMAKE_CPACK_COMMAND} -G DEB -B ${w}
      --config ${${r}_build}/CPackConfig.cmake)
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

function(deb_repo r w key made)
  not_made(${r} "the apt repository" ftparchive)
  if(NOT not_made)
    processors(all)
    set(debs "")
    foreach(p IN LISTS all)
      processor(${p} row)
      deb_names(${r} row always name)
      if(EXISTS ${made}/${name})
        list(APPEND debs ${name})
      endif()
    endforeach()
    if(debs)
      apt_repo(${r} ${key} "${debs}" ${made} ${w})
    endif()
  endif()
endfunction()
