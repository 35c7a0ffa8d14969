# Included by the driver (release.cmake), after the packages are made and
# signed:
#
# dnf_repo(KEY MADE): the dnf repository of the RPMs in MADE, in MADE/dnf,
# which a static web server can host: a folder for each architecture, named
# as dnf names it ($basearch, the processor's dnf), with its RPM and the
# repodata that createrepo_c writes, repodata/repomd.xml signed as
# repomd.xml.asc; the public key; and where url is given, word.repo, the
# repository as dnf takes it, which names the key.
include(${CMAKE_CURRENT_LIST_DIR}/../../modules/processors.cmake)

function(dnf_repo key made)
  set(repo ${made}/dnf)
  processors(names)
  foreach(p IN LISTS names)
    processor(${p} row)
    set(rpm word-${version}-1.${row_rpm}.rpm)
    if(NOT EXISTS ${made}/${rpm})
      continue()
    endif()
    set(dir ${repo}/${row_dnf})
    file(MAKE_DIRECTORY ${dir})
    file(COPY_FILE ${made}/${rpm} ${dir}/${rpm})
    run(createrepo_c ${createrepo} --quiet ${dir})
    run("gpg --detach-sign" ${gpg} --batch --armor --local-user ${key} --detach-sign
        --output ${dir}/repodata/repomd.xml.asc ${dir}/repodata/repomd.xml)
  endforeach()
  file(COPY_FILE ${made}/word-signing-key.asc ${repo}/word-signing-key.asc)
  if(NOT url)
    message(STATUS "Not made: dnf/word.repo, no WORD_REPO_URL is given")
    return()
  endif()
  file(WRITE ${repo}/word.repo "[word]\nname=word\nbaseurl=${url}/dnf/$basearch\nenabled=1\ngpgcheck=1\nrepo_gpgcheck=1\ngpgkey=${url}/dnf/word-signing-key.asc\n")
endfunction()
