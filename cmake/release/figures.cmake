# Included by cpack's script, the page's and the RPM's (cmake/channels/rpm/configure.cmake):
# grouped(VAR N): N with its thousands set apart by commas, 360336 as 360,336,
# as the documents write the list's figures.
function(grouped var n)
  while(n MATCHES "^([0-9]+)([0-9][0-9][0-9])(.*)$")
    set(n "${CMAKE_MATCH_1},${CMAKE_MATCH_2}${CMAKE_MATCH_3}")
  endwhile()
  set(${var} "${n}" PARENT_SCOPE)
endfunction()

# words_built(VAR FIGURES): the words of the list as built, grouped, from the
# figures that mkblock wrote.
function(words_built var figures)
  include(${figures})
  grouped(${var} ${words})
  set(${var} ${${var}} PARENT_SCOPE)
endfunction()
