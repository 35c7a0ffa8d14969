# Included at configure time and by the release's scripts: what every
# package says of word, the Debian package, the RPM and the Arch package
# alike.
#
#   facts(PREFIX)   PREFIX_NAME for each NAME of PREFIX_names: name, summary,
#                   description, packager (Name <address>), url, licence (as
#                   SPDX names them) and release, the package release number
#
# url is the project's home page, WORD_HOME_URL, a setting of the build
# (the environment's where it is first configured), which the packages'
# build files take; where it is empty they have no such field, since the
# project has no public address yet and a made-up one would lead nowhere.
# The release's scripts read it from those files.
include_guard(GLOBAL)
set(facts_names name summary description packager url licence release)
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(WORD_HOME_URL "$ENV{WORD_HOME_URL}" CACHE STRING "The project's home page, which the packages name; empty: none")
endif()

function(facts p)
  set(${p}_names ${facts_names} PARENT_SCOPE)
  set(${p}_name word PARENT_SCOPE)
  set(${p}_summary "Print one random English word" PARENT_SCOPE)
  set(${p}_description "word writes one English word, chosen at random from a list built into the
program, and a line feed. Every run chooses afresh and independently. It
takes no options and fits in shell loops and scripts: passphrases, test
data, names, games. It is one static executable and needs no library." PARENT_SCOPE)
  set(${p}_packager "word developers <dev@word.invalid>" PARENT_SCOPE)
  set(${p}_url "${WORD_HOME_URL}" PARENT_SCOPE)
  set(${p}_licence MIT Unlicense PARENT_SCOPE)
  set(${p}_release 1 PARENT_SCOPE)
endfunction()
