# Included at configure time, by the project and by fuzz/: the warnings that
# every compile of ours takes. They stop the build only where asked (CI and
# the suite's own builds): a newer compiler's new warning must not stop a
# user's build.
option(WORD_WERROR "Treat warnings as errors" OFF)
set(warnings -Wall -Wextra -Wpedantic -Wshadow -Wconversion)
if(WORD_WERROR)
  list(APPEND warnings -Werror)
endif()
