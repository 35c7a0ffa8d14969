# The Debian package of each processor, word_VERSION_DEBIAN.deb, as cpack -G
# DEB makes it from the tree's own CPack config (configure.cmake says what
# it holds), and a signed release's apt repository of them, apt/.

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

function(deb_kinds var)
  set(${var} once.signed=apt PARENT_SCOPE)
endfunction()

function(deb_inputs r var)
  set(b "${${r}_build}")
  set(${var} ${b}/CPackConfig.cmake ${b}/cmake_install.cmake ${b}/copyright ${b}/changelog.gz PARENT_SCOPE)
endfunction()

function(deb_make r w row made)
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
  file(GLOB debs ${made}/*.deb ${made}/apt/pool/main/*.deb)
  if(debs)
    not_made(${r} apt/ ftparchive)
    if(NOT not_made)
      apt_repo(${r} ${key} ${made} ${w})
    endif()
  endif()
endfunction()

# What a publish keeps of the apt repository, every version's package, and
# what it replaces last, the files that name the rest: the indexes that
# apt takes by their hash (Acquire-By-Hash), by-hash/ beside each, never
# change once written, and so go before them.
function(deb_kept var)
  set(${var} /apt/pool/main/*.deb PARENT_SCOPE)
endfunction()

function(deb_entries var)
  set(${var} /apt/dists/*/InRelease /apt/dists/*/Release /apt/dists/*/Release.gpg /apt/dists/*/main/binary-*/Packages
      /apt/dists/*/main/binary-*/Packages.gz /apt/word.sources PARENT_SCOPE)
endfunction()

# apt_repo(R KEY MADE WORK): the apt repository of the Debian packages in
# MADE, in MADE/apt, which a static web server can host: pool/main/ holds
# them, with those that are there already (a publish puts every earlier
# version's there), dists/stable/ the index of each architecture,
# main/binary-ARCH/Packages and Packages.gz, each also under its hash in
# by-hash/, and Release over them, signed as InRelease and Release.gpg; and
# where the release's repo_url is given, word.sources, the source that apt
# takes, with the key in it. apt-ftparchive writes the indexes; WORK is for
# what is not kept.
function(apt_repo r key made w)
  set(repo ${made}/apt)
  set(dist ${repo}/dists/stable)
  set(ftparchive "${${r}_ftparchive}")
  set(gpg "${${r}_gpg}")
  set(url "${${r}_repo_url}")
  file(MAKE_DIRECTORY ${repo}/pool/main)
  file(GLOB debs RELATIVE ${made} ${made}/*.deb)
  foreach(deb IN LISTS debs)
    file(COPY_FILE ${made}/${deb} ${repo}/pool/main/${deb})
  endforeach()
  file(GLOB debs RELATIVE ${repo}/pool/main ${repo}/pool/main/*.deb)
  set(archs "")
  foreach(deb IN LISTS debs)
    string(REGEX REPLACE "^.*_([^_]+)\\.deb$" "\\1" arch ${deb})
    list(APPEND archs ${arch})
  endforeach()
  list(REMOVE_DUPLICATES archs)
  list(SORT archs)
  foreach(arch IN LISTS archs)
    set(index ${dist}/main/binary-${arch})
    file(MAKE_DIRECTORY ${index})
    run("apt-ftparchive packages" ${ftparchive} --arch ${arch} packages pool
        WORKING_DIRECTORY ${repo} OUTPUT_FILE ${index}/Packages)
    run(gzip ${${r}_gzip} -9n -c ${index}/Packages OUTPUT_FILE ${index}/Packages.gz)
    foreach(f IN ITEMS Packages Packages.gz)
      foreach(hash IN ITEMS SHA256 SHA512)
        file(${hash} ${index}/${f} sum)
        file(MAKE_DIRECTORY ${index}/by-hash/${hash})
        file(COPY_FILE ${index}/${f} ${index}/by-hash/${hash}/${sum})
      endforeach()
    endforeach()
  endforeach()
  string(REPLACE ";" " " archs "${archs}")
  set(field -o APT::FTPArchive::Release)
  run("apt-ftparchive release" ${ftparchive} ${field}::Origin=word ${field}::Label=word
      ${field}::Suite=stable ${field}::Codename=stable ${field}::Components=main
      "${field}::Architectures=${archs}" "${field}::Description=word, one random English word"
      ${field}::Acquire-By-Hash=yes
      release ${dist} OUTPUT_FILE ${w}/Release)
  file(RENAME ${w}/Release ${dist}/Release)
  run("gpg --clearsign" ${gpg} --batch --armor --local-user ${key} --clearsign --output ${dist}/InRelease ${dist}/Release)
  run("gpg --detach-sign" ${gpg} --batch --armor --local-user ${key} --detach-sign --output ${dist}/Release.gpg ${dist}/Release)
  if(NOT url)
    message(STATUS "Not made: apt/word.sources, no WORD_REPO_URL is given")
    return()
  endif()
  # The key in the field itself, each line indented, an empty one as ".".
  file(READ ${made}/word-signing-key.asc armored)
  string(STRIP "${armored}" armored)
  string(REPLACE "\n\n" "\n.\n" armored "${armored}")
  string(REPLACE "\n" "\n " armored "${armored}")
  file(WRITE ${repo}/word.sources
       "Types: deb\nURIs: ${url}/apt\nSuites: stable\nComponents: main\nSigned-By:\n ${armored}\n")
endfunction()
