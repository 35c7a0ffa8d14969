# Included by the release's driver and by cpack's package_source script:
# source_archive(GIT SRC COMMIT VERSION FILE): the source of COMMIT in FILE,
# word-VERSION.tar.gz, as git archive makes it: every entry of the commit's
# time, under word-VERSION/, with the usual modes (umask 0022, whatever the
# user's setting), gzipped without a name or time. git archive fills in
# cmake/cpack/commit-time. The release and make package_source both make it here.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../../release/common.cmake)

function(source_archive git src commit version file)
  find_program(gzip gzip REQUIRED)
  run("git archive" ${git} -C ${src} -c tar.umask=0022 archive --format=tar --prefix=word-${version}/ ${commit}
      COMMAND ${gzip} -9n OUTPUT_FILE ${file})
endfunction()
