# dnf_repo(R KEY RPMS MADE): the rpm-md repository of the RPMs RPMS in
# MADE, signed already, in MADE/dnf, which a static web server can host:
# every processor's RPM in one folder, with those that are there already
# (a publish puts every earlier version's there), and the repodata that
# createrepo_c writes of them all, from which dnf and zypper each take the RPM of their machine's
# architecture, whatever they call it; repodata/repomd.xml signed as
# repomd.xml.asc, with the public key beside it as repomd.xml.key, where
# zypper looks for it, and as word-signing-key.asc; and where the release's
# repo_url is given, word.repo, the repository as dnf takes it, which
# names the key as the file that the user put in /etc/pki/rpm-gpg/ once its
# fingerprint was checked, so that dnf takes in no key that the address
# serves, asked or not. Its metadata is taken for new after an hour, so that
# a release is seen within the hour even without --refresh.
function(dnf_repo r key rpms made)
  set(repo ${made}/dnf)
  set(url "${${r}_repo_url}")
  file(MAKE_DIRECTORY ${repo})
  foreach(rpm IN LISTS rpms)
    file(COPY_FILE ${made}/${rpm} ${repo}/${rpm})
  endforeach()
  run(createrepo_c ${${r}_createrepo} --quiet ${repo})
  run("gpg --detach-sign" ${${r}_gpg} --batch --armor --local-user ${key} --detach-sign
      --output ${repo}/repodata/repomd.xml.asc ${repo}/repodata/repomd.xml)
  file(COPY_FILE ${made}/word-signing-key.asc ${repo}/repodata/repomd.xml.key)
  file(COPY_FILE ${made}/word-signing-key.asc ${repo}/word-signing-key.asc)
  if(NOT url)
    message(STATUS "Not made: dnf/word.repo, no WORD_REPO_URL is given")
    return()
  endif()
  file(WRITE ${repo}/word.repo "[word]\nname=word\nbaseurl=${url}/dnf\nenabled=1\ngpgcheck=1\nrepo_gpgcheck=1\n"
                               "gpgkey=file:///etc/pki/rpm-gpg/word-signing-key.asc\nmetadata_expire=1h\n")
endfunction()
