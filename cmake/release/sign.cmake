# Included by the driver (release.cmake): the signing of the release with
# the OpenPGP key whose fingerprint is KEY, through gpg, which takes the key
# from the user's own GNUPGHOME (or ~/.gnupg); each channel signs its own
# files (NAME_sign of channels.cmake). Nothing of the key but its public
# part is written anywhere.

# signing_key(R KEY WORK [NO]): stops unless KEY is the fingerprint of a
# secret key here that can sign unattended, and gpg is here, saying NO ("No
# release" unless given) and why. It signs a throw-away file in the folder
# WORK to know.
function(signing_key r key w)
  set(no "No release")
  if(ARGN)
    set(no "${ARGN}")
  endif()
  set(gpg "${${r}_gpg}")
  if(NOT gpg)
    stop("${no}: WORD_SIGNING_KEY is given, and gpg is missing (apt-get install gnupg)")
  endif()
  # A name or a short ID may match another key than the one meant.
  string(LENGTH "${key}" n)
  if(NOT key MATCHES "^[0-9A-Fa-f]+$" OR NOT (n EQUAL 40 OR n EQUAL 64))
    stop("${no}: WORD_SIGNING_KEY is \"${key}\", which is not a key's whole fingerprint (gpg --list-secret-keys --with-colons shows it on the line fpr)")
  endif()
  string(TOUPPER ${key} key)
  execute_process(COMMAND ${gpg} --batch --with-colons --list-secret-keys -- ${key}
                  OUTPUT_VARIABLE keys ERROR_QUIET RESULT_VARIABLE rc)
  # Its line sec, whose 12th field is the key's usage as a whole (S where it
  # or a subkey of it can sign now), and its fingerprint on the line after.
  if(NOT rc EQUAL 0 OR NOT keys MATCHES "(^|\n)sec:([^\n]*)\nfpr:+${key}:")
    stop("${no}: gpg has no secret key ${key} (WORD_SIGNING_KEY) in its GNUPGHOME")
  endif()
  string(REPLACE ":" ";" fields "${CMAKE_MATCH_2}")
  list(GET fields 10 usage)
  if(NOT usage MATCHES "S")
    stop("${no}: the key ${key} (WORD_SIGNING_KEY) cannot sign: it is expired, revoked or not for signing")
  endif()
  # gpg may not ask for a passphrase: the release signs with no one there to
  # type it, and would otherwise fail only at its end.
  file(WRITE ${w}/probe "word\n")
  execute_process(COMMAND ${gpg} --batch --yes --pinentry-mode error --local-user ${key} --detach-sign
                          --output ${w}/probe.sig ${w}/probe
                  OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
  file(REMOVE ${w}/probe ${w}/probe.sig)
  if(NOT rc EQUAL 0)
    string(REGEX MATCH "[^\n]*\n?$" said "${err}")
    string(STRIP "${said}" said)
    stop("${no}: the key ${key} (WORD_SIGNING_KEY) cannot sign unattended (${said}); give gpg-agent its passphrase first, for example with gpg-preset-passphrase, as RELEASING.md shows")
  endif()
endfunction()

# public_key(R KEY MADE): the public key, MADE/word-signing-key.asc, which
# the repositories take too.
function(public_key r key made)
  run("gpg --export" ${${r}_gpg} --batch --armor --export-options export-minimal --export -- ${key}
      OUTPUT_FILE ${made}/word-signing-key.asc)
endfunction()

# sign_sums(R KEY MADE): MADE/SHA256SUMS.asc, a detached signature of
# MADE/SHA256SUMS.
function(sign_sums r key made)
  run("gpg --detach-sign" ${${r}_gpg} --batch --armor --local-user ${key} --detach-sign
      --output ${made}/SHA256SUMS.asc ${made}/SHA256SUMS)
endfunction()

# readme_key(README KEY): stops unless the file README, which the release
# ships, names KEY, the fingerprint of the key that signs the release, on
# its one line "    Key fingerprint: ", so that users have the fingerprint
# to check the key against. (An unsigned release takes any README: the
# commit of a signed release, which names its key, must still make the
# suite's unsigned ones.)
function(readme_key readme key)
  file(STRINGS ${readme} lines REGEX "^    Key fingerprint: ")
  list(LENGTH lines n)
  get_filename_component(name ${readme} NAME)
  string(TOUPPER ${key} key)
  if(NOT n EQUAL 1 OR NOT lines STREQUAL "    Key fingerprint: ${key}")
    stop("No release: ${name} does not name the key that signs the release; write \"Key fingerprint: ${key}\" as its line \"Key fingerprint:\", four spaces in, in \"Checking what you downloaded\" (RELEASING.md, step 4)")
  endif()
endfunction()
