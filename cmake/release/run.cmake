# Included by the release's scripts:
# run(NAME COMMAND ARGS... [COMMAND ARGS...] [OUTPUT_FILE FILE]): runs a
# command, or a pipeline of them, and where any one of them fails removes
# the paths in the variable cleanup and stops, naming NAME, each command's
# exit status and what they wrote on standard error. Standard error never
# goes into FILE.
function(run name)
  if("OUTPUT_FILE" IN_LIST ARGN)
    set(catch "")
  else()
    set(catch OUTPUT_VARIABLE out)
  endif()
  execute_process(COMMAND ${ARGN} ${catch} ERROR_VARIABLE err RESULTS_VARIABLE codes)
  foreach(code IN LISTS codes)
    if(NOT code EQUAL 0)
      string(REPLACE ";" ", " codes "${codes}")
      stop("${name} failed (exit status ${codes}):\n${err}${out}")
    endif()
  endforeach()
endfunction()

# stop(WHY): removes the paths in the variable cleanup and stops, saying why.
function(stop why)
  if(cleanup)
    file(REMOVE_RECURSE ${cleanup})
  endif()
  message(FATAL_ERROR "${why}")
endfunction()
