# The binary archive of each processor, word-VERSION-UNAME-linux.tar.gz: the
# stripped command, its page, the README and the licences, in one folder,
# for any Linux on that processor.

function(archive_names r row when var)
  set(name "")
  if(NOT row STREQUAL "-" AND when STREQUAL always)
    set(name word-${${r}_version}-${${row}_uname}-linux.tar.gz)
  endif()
  set(${var} ${name} PARENT_SCOPE)
endfunction()

function(archive_make r w row made)
  archive_names(${r} ${row} always name)
  string(REGEX REPLACE "\\.tar\\.gz$" "" bin ${name})
  set(stage ${w}/${bin})
  set(src "${${r}_src}")
  file(MAKE_DIRECTORY ${stage}/LICENSES)
  file(COPY_FILE ${${r}_stripped} ${stage}/word)
  file(COPY_FILE ${${r}_page} ${stage}/word.1)
  foreach(licence MIT Unlicense)
    file(COPY_FILE ${src}/LICENSES/${licence}.txt ${stage}/LICENSES/${licence}.txt)
  endforeach()
  # The README, its relative links to what the archive does not hold made
  # plain text: they lead into the source tree, which is not there.
  unlinked(${src}/README.md ${stage} readme)
  file(WRITE ${stage}/README.md "${readme}")
  # One folder, its entries sorted, root's with no names, all of the
  # package time, gzipped without a name or time.
  set(ro OWNER_READ GROUP_READ WORLD_READ)
  set(rx ${ro} OWNER_WRITE OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
  file(CHMOD ${stage} ${stage}/LICENSES ${stage}/word PERMISSIONS ${rx})
  file(CHMOD ${stage}/word.1 ${stage}/README.md ${stage}/LICENSES/MIT.txt ${stage}/LICENSES/Unlicense.txt
       PERMISSIONS ${ro} OWNER_WRITE)
  run(tar ${${r}_tar} --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner
      --mtime=@$ENV{SOURCE_DATE_EPOCH} --directory=${w} ${bin}
      COMMAND ${${r}_gzip} -9n OUTPUT_FILE ${made}/${name})
endfunction()
