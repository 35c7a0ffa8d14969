# Included by the driver (release.cmake):
#
# sums(MADE): MADE/SHA256SUMS, the sha256 of every file in the folder MADE,
# by name, in sha256sum's format.

function(sums made)
  file(GLOB names RELATIVE ${made} ${made}/*)
  list(SORT names)
  set(sums "")
  foreach(name IN LISTS names)
    file(SHA256 ${made}/${name} hash)
    string(APPEND sums "${hash}  ${name}\n")
  endforeach()
  file(WRITE ${made}/SHA256SUMS "${sums}")
endfunction()
