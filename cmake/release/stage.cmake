# Included by the driver (release.cmake): where the release is made before
# it is put in place.
#
#   stage(OUT)     sets work, OUT-work, a folder made anew, which the
#                  release's steps work in and stop() removes, and made,
#                  work/out, where the release's files are made; an earlier
#                  release in OUT stays as it was
#   put(OUT)       puts the files of made in the place of OUT, all at once,
#                  and removes work
#
# So a release that stops, at any step, leaves OUT as it was, byte for byte.

macro(stage out)
  set(work ${out}-work)
  set(made ${work}/out)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${made})
  set(cleanup ${work})
endmacro()

function(put out)
  if(EXISTS ${out})
    file(RENAME ${out} ${work}/earlier)
  endif()
  file(RENAME ${made} ${out})
  file(REMOVE_RECURSE ${work})
endfunction()
