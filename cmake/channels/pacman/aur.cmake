# aur/ of a signed release made for a host (WORD_REPO_URL), for those who
# package word outside the distribution, as the AUR keeps it: PKGBUILD, the
# release's own (pkgbuild) with its source the archive that the host keeps
# at URL/source/ and its detached signature, the archive's sum, and as
# validpgpkeys the key that signed it, so that makepkg downloads the two and
# checks both; and .SRCINFO beside it, which the AUR reads in its place, as
# makepkg --printsrcinfo prints it of that PKGBUILD, written here from the
# PKGBUILD's fields, since makepkg cannot run as root.

# makepkg's fields as --printsrcinfo writes them, in its order: those of
# one value, those of many, and those of many that an architecture may
# have of its own, NAME_ARCH, after them.
set(srcinfo_single pkgdesc pkgver pkgrel epoch url install changelog)
set(srcinfo_sums cksums md5sums sha1sums sha224sums sha256sums sha384sums sha512sums b2sums)
set(srcinfo_many arch groups license checkdepends makedepends depends optdepends provides conflicts
    replaces noextract options backup source validpgpkeys ${srcinfo_sums})
set(srcinfo_arch source provides conflicts depends replaces optdepends makedepends checkdepends ${srcinfo_sums})

# aur_url_check(URL): stops unless URL can go into a PKGBUILD's source as it
# stands: bash reads it in double quotes, where $, ` and \ mean more, and
# makepkg takes a :: in a source for a file name before it and a # for a
# fragment after it.
function(aur_url_check url)
  if(NOT url MATCHES "^[a-z][a-z0-9+.-]*://[A-Za-z0-9._~/@%+=,:-]+$" OR url MATCHES ".://.*::")
    stop("No release: WORD_REPO_URL is \"${url}\", which the PKGBUILD of aur/ cannot take as its "
         "source's address: a URL of letters, digits and ._~/@%+=,:- after its scheme's ://, "
         "with no ::, such as https://example.org/word")
  endif()
endfunction()

# srcinfo(PKGBUILD FILE): FILE, the .SRCINFO of PKGBUILD, one package of
# pkgname whose package() sets no field of its own, which makepkg writes
# once for the pkgbase and then names; a value's $pkgver is expanded, and
# any other $ stops, since only bash could say what it is.
function(srcinfo pkgbuild file)
  pkgbuild_value(${pkgbuild} pkgname pkgname)
  pkgbuild_value(${pkgbuild} pkgver pkgver)
  pkgbuild_value(${pkgbuild} pkgbase pkgbase OPTIONAL)
  pkgbuild_value(${pkgbuild} arch arches)
  if(NOT pkgbase)
    set(pkgbase ${pkgname})
  endif()
  set(fields ${srcinfo_single} ${srcinfo_many})
  foreach(a IN LISTS arches)
    if(NOT a STREQUAL "any")
      list(TRANSFORM srcinfo_arch APPEND _${a} OUTPUT_VARIABLE of_arch)
      list(APPEND fields ${of_arch})
    endif()
  endforeach()
  set(info "pkgbase = ${pkgbase}\n")
  foreach(field IN LISTS fields)
    pkgbuild_value(${pkgbuild} ${field} values OPTIONAL)
    foreach(v IN LISTS values)
      string(REGEX REPLACE "\\$({pkgver}|pkgver)" "${pkgver}" v "${v}")
      if(v MATCHES "\\$")
        stop("The PKGBUILD's ${field} holds \"${v}\", whose $ only bash can expand: ${pkgbuild}")
      endif()
      string(REGEX REPLACE "[ \t\n]+" " " v "${v}")
      string(STRIP "${v}" v)
      string(APPEND info "\t${field} = ${v}\n")
    endforeach()
  endforeach()
  string(APPEND info "\npkgname = ${pkgname}\n")
  file(WRITE ${file} "${info}")
endfunction()

# pacman_aur(R KEY MADE): MADE/aur, of the source archive and its signature
# in MADE/source, which the source channel's steps made; nothing where there
# is no archive, which its own line has said.
function(pacman_aur r key made)
  pacman_names(${r} - signed folders)
  list(GET folders 1 dir)
  set(url "${${r}_repo_url}")
  if(NOT url)
    message(STATUS "Not made: ${dir}, no WORD_REPO_URL is given")
    return()
  endif()
  source_names(${r} - always archive)
  source_names(${r} - signed signed)
  list(GET signed 1 srcdir)
  if(NOT EXISTS ${made}/${srcdir}${archive} OR NOT EXISTS ${made}/${srcdir}${archive}.sig)
    return()
  endif()
  file(READ ${${r}_pkgbuild} text)
  # The comment at its top, and its source and sums with the comment above
  # them, which are the source archive's own PKGBUILD's, in the folder of
  # the archive that holds it.
  string(REGEX MATCH "^(#[^\n]*\n)+" head "${text}")
  string(REGEX MATCH "\n(#[^\n]*\n)*source=[^\n]*\nsha256sums=[^\n]*\n" sources "${text}")
  if(NOT head OR NOT sources)
    stop("The PKGBUILD, ${${r}_pkgbuild}, has no comment at its top, or no source= followed by sha256sums=")
  endif()
  file(SHA256 ${made}/${srcdir}${archive} sum)
  string(TOUPPER ${key} fingerprint)
  string(REPLACE "${${r}_version}" "$pkgver" name "${archive}")
  set(from "${url}/${srcdir}${name}")
  string(LENGTH "${head}" n)
  string(SUBSTRING "${text}" ${n} -1 text)
  string(REPLACE "${sources}" "
# The release's source archive and its signature, as the host keeps them.
source=(\"${from}\" \"${from}.sig\")
sha256sums=('${sum}' 'SKIP')
validpgpkeys=('${fingerprint}')
" text "${text}")
  set(text "# How makepkg builds word's Arch Linux package, for those who package it
# outside the distribution: the PKGBUILD of word's release, which its
# source archive holds too, with the address of that archive on the
# project's host, which keeps every version's, and of its detached
# signature. makepkg checks the archive by its sum, and by the signature,
# which must be made by the key of validpgpkeys, the release's, whose
# fingerprint word's README names. build() builds word as Arch builds a
# CMake project, with makepkg.conf's flags, and check() runs its unit and
# command tests.
${text}")
  file(MAKE_DIRECTORY ${made}/${dir})
  file(WRITE ${made}/${dir}PKGBUILD "${text}")
  srcinfo(${made}/${dir}PKGBUILD ${made}/${dir}.SRCINFO)
endfunction()
