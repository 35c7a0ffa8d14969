# grouped(VAR N): N with its thousands set apart by commas, 360336 as 360,336,
# as the documents write the list's figures.
function(grouped var n)
  while(n MATCHES "^([0-9]+)([0-9][0-9][0-9])(.*)$")
    set(n "${CMAKE_MATCH_1},${CMAKE_MATCH_2}${CMAKE_MATCH_3}")
  endwhile()
  set(${var} "${n}" PARENT_SCOPE)
endfunction()
