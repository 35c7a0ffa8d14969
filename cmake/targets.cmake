# Reads cmake/targets.txt, the table of the processors word is built for:
#
#   target_triplets(VAR)       VAR: every triplet, the native one first
#   target_row(TRIPLET PREFIX) PREFIX_debian, _uname, _rpm, _link and _qemu:
#                              that triplet's columns; stops where it has none
function(target_triplets var)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/targets.txt rows REGEX "^[^# ]")
  list(TRANSFORM rows REPLACE " .*" "")
  set(${var} ${rows} PARENT_SCOPE)
endfunction()

function(target_row triplet prefix)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/targets.txt row REGEX "^${triplet} ")
  if(NOT row)
    message(FATAL_ERROR "cmake/targets.txt has no row for ${triplet}")
  endif()
  string(REGEX REPLACE " +" ";" row "${row}")
  set(i 1)
  foreach(column debian uname rpm link qemu)
    list(GET row ${i} value)
    set(${prefix}_${column} ${value} PARENT_SCOPE)
    math(EXPR i "${i} + 1")
  endforeach()
endfunction()
