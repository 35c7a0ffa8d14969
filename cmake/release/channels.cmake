# The release's channels, in the order that the driver takes them. Each is
# the folder cmake/channels/NAME, whose channel.cmake gives the functions
# below that it has (none is required), R being the release's values
# (values() of common.cmake) and ROW a processor's row (processor() of
# processors.cmake), or - for the files made once a release; its
# configure.cmake, where there is one, is included at configure time.
#
#   NAME_tools(VAR)                VAR: the tools it needs, VAR=PROGRAM=PACKAGE
#                                  as tools.cmake lists them
#   NAME_plain(VAR)                VAR: those of its tools' packages that are
#                                  installed without their recommends, which
#                                  would change the machine
#   NAME_values(VAR)               VAR: its own values that the scripts may be
#                                  given with -D, which R holds too, each
#                                  NAME=FILE, FILE of the build unless given
#   NAME_settings(VAR)             VAR: its settings of the build, each
#                                  SETTING=NAME=DOC: the cache variable
#                                  SETTING, described by DOC (no semicolon),
#                                  which the targets release, publish and
#                                  withdraw give the scripts as -DNAME; R_NAME
#                                  is that, or else the environment's SETTING
#   NAME_names(R ROW WHEN VAR)     VAR: the names of its files of ROW that
#                                  every release makes (WHEN always) or a
#                                  signed one besides (signed); a folder's
#                                  ends in /
#   NAME_kinds(VAR)                VAR: the tests' words for those names
#                                  (the manifest's kinds, which the tests
#                                  name files by), each WHERE=WORD,...: of a
#                                  processor's that every release makes
#                                  (WHERE processor) or a signed one besides
#                                  (processor.signed), or of those made once
#                                  (once, once.signed), one word for each
#                                  name in their order, or one for all; NAME
#                                  where it gives none
#   NAME_pooled(VAR)               VAR: those of its kinds whose files, made
#                                  once, are made of every processor's files
#                                  (the manifest's processor *): they hold
#                                  this processor's command, and a release
#                                  of fewer processors makes other bytes
#   NAME_inputs(R VAR)             VAR: the files of the build that its files
#                                  of a processor are made of
#   NAME_check(R)                  stops where its files cannot be made, before
#                                  anything is built; R_key is the signing
#                                  key, empty where unsigned
#   NAME_make(R WORK ROW MADE)     its files of ROW, made in the folder WORK,
#                                  into MADE
#   NAME_once(R WORK MADE)         its files made once a release
#   NAME_sign(R KEY MADE)          its files in MADE signed with KEY
#   NAME_repo(R WORK KEY MADE)     its repository, a folder in MADE, of its
#                                  files in MADE and those that the folder
#                                  holds already
#   NAME_kept(VAR)                 VAR: the files of its repository that a
#                                  publish keeps for good and gives to the
#                                  next one's repo step, as rsync's patterns
#                                  from the host's top (publish.cmake)
#   NAME_entries(VAR)              VAR: those that name the rest, which a
#                                  publish replaces, last
include_guard(GLOBAL)
set(channels source deb archive image rpm pacman wheel spdx)
foreach(c IN LISTS channels)
  include(${CMAKE_CURRENT_LIST_DIR}/../channels/${c}/channel.cmake)
endforeach()

# each(STEP ARGS...): STEP of every channel that has it, in order.
function(each step)
  foreach(c IN LISTS channels)
    if(COMMAND ${c}_${step})
      cmake_language(CALL ${c}_${step} ${ARGN})
    endif()
  endforeach()
endfunction()

# gathered(STEP VAR [ARGS...]): VAR, the lists that every channel's
# STEP(ARGS... VAR) gives, one after another: the channels' tools, values,
# inputs (gathered(inputs VAR R)) or names of files (gathered(names VAR R
# ROW WHEN)).
function(gathered step var)
  set(all "")
  foreach(c IN LISTS channels)
    if(COMMAND ${c}_${step})
      cmake_language(CALL ${c}_${step} ${ARGN} items)
      list(APPEND all ${items})
    endif()
  endforeach()
  set(${var} ${all} PARENT_SCOPE)
endfunction()

# each_in(STEP R WORK ARGS...): STEP of every channel that has it, in
# order, each given the folder WORK/NAME of its own.
function(each_in step r w)
  foreach(c IN LISTS channels)
    if(COMMAND ${c}_${step})
      file(MAKE_DIRECTORY ${w}/${c})
      cmake_language(CALL ${c}_${step} ${r} ${w}/${c} ${ARGN})
    endif()
  endforeach()
endfunction()
