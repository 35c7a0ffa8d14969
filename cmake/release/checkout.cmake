# Included by the release's scripts and by cpack's:
# checkout(GIT SRC COMMIT WHY): sets COMMIT to the commit that SRC holds
# where SRC is the top of a git checkout, else to "" and WHY to one line that
# says why not. Where git refuses the checkout for its owner, WHY says so and
# how to allow it; the refusal itself guards against another user's
# .git/config, so it is never turned off here.
function(checkout git src commit why)
  set(${commit} "" PARENT_SCOPE)
  if(NOT git)
    set(${why} "git is missing (apt-get install git)" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND ${git} -C ${src} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top ERROR_VARIABLE err RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(err MATCHES "dubious ownership")
    set(${why} "git refuses ${src}, since another user owns it; to allow it: git config --global --add safe.directory ${src}"
        PARENT_SCOPE)
    return()
  endif()
  file(REAL_PATH ${src} here)
  if(NOT rc EQUAL 0 OR NOT top STREQUAL here)
    set(${why} "${src} is not the top of a git checkout" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND ${git} -C ${src} rev-parse --verify -q HEAD
                  OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT head)
    set(${why} "${src} is a git checkout with no commit yet" PARENT_SCOPE)
  endif()
  set(${commit} "${head}" PARENT_SCOPE)
endfunction()
