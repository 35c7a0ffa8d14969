# Included at configure time and by the release's scripts: the one list of
# the environment's compile flags, as a distribution's packaging exports
# them, which are for the host's own compiler and tools alone. A build for
# another processor, whose compiler refuses the host's (-march=x86-64, say),
# or one that takes its own tools' flags, runs without them; the tests'
# unflag() reads this line.
set(host_flags CFLAGS CXXFLAGS CPPFLAGS LDFLAGS ASMFLAGS)

# unflagged(VAR): VAR, cmake -E env with each of them unset, to go before a
# command.
function(unflagged var)
  set(words ${CMAKE_COMMAND} -E env)
  foreach(f IN LISTS host_flags)
    list(APPEND words --unset=${f})
  endforeach()
  set(${var} ${words} PARENT_SCOPE)
endfunction()
