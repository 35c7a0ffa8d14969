# Included at configure time: manifest(FILE FACTS), FILE, the manifest of
# the release, every file it makes, from the channels' own names
# (cmake/release/channels.cmake), one a line:
#
#   PROCESSOR CHANNEL WHEN NAME
#
# PROCESSOR the Debian name of the processor whose file it is, or - for a
# file made once; WHEN always, or signed where only a signed release makes
# it; a NAME ending in / is a folder. And FACTS, the package facts
# (facts.cmake), one line of the shell's NAME=VALUE words. The tests take
# both as they are.
function(manifest file facts_file)
  facts(r)
  set(r_version ${PROJECT_VERSION})
  processors(all)
  set(lines "")
  foreach(p IN ITEMS ${all} -)
    set(row -)
    if(NOT p STREQUAL "-")
      processor(${p} row)
      set(row row)
    endif()
    foreach(c IN LISTS channels)
      foreach(when always signed)
        if(COMMAND ${c}_names)
          cmake_language(CALL ${c}_names r ${row} ${when} names)
          foreach(n IN LISTS names)
            string(APPEND lines "${p} ${c} ${when} ${n}\n")
          endforeach()
        endif()
      endforeach()
    endforeach()
  endforeach()
  # The release's own: the sums, their signature, and the public key.
  string(APPEND lines "- sums always SHA256SUMS\n- sums signed SHA256SUMS.asc\n- sign signed word-signing-key.asc\n")
  file(WRITE ${file} "${lines}")
  set(words "")
  foreach(fact name summary packager url release)
    string(REPLACE "'" "'\\''" value "${r_${fact}}")
    string(APPEND words " ${fact}='${value}'")
  endforeach()
  string(STRIP "${words}" words)
  file(WRITE ${facts_file} "version=${PROJECT_VERSION} ${words}\n")
endfunction()
